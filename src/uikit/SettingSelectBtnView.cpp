/*
 * Styles a selectable tile from one flag and lays its title over the full area with the check mark
 * in the corner. The constructor does not apply the flag, so the owner has to call setIsSelect
 * once even for an unselected tile.
 */
#include "uikit/SettingSelectBtnView.h"
#include "core/AppTheme.h"

#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

SettingSelectBtnView::SettingSelectBtnView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_titleLab(ViewStyle::makeLabel(this, QString(), 13, Qt::black, Qt::AlignCenter, false)) {
    // Title and icon let the mouse through, so presses on them reach the tile itself.
    m_iconImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingSelectBtnView::setIsSelect(bool selected) {
    m_isSelect = selected;
    if (ViewLayer *layer = ViewLayer::existing(this)) {
        layer->setBackgroundColor(selected ? ViewStyle::themeGreen(0.1) : QColor(Qt::transparent));
        layer->setBorderWidth(selected ? 0 : 1);
        layer->setBorderColor(rgbColor(240, 240, 240));
    }
    ViewStyle::setTextColor(m_titleLab, selected ? ViewStyle::themeGreen() : QColor(Qt::black));
    m_iconImg->setVisible(selected);
}

void SettingSelectBtnView::layoutSubviews() {
    m_iconImg->setGeometry(width() - 15, height() - 15, 15, 15);
    m_titleLab->setGeometry(0, 0, width(), height());
}
