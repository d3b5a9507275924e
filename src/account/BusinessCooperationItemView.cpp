/*
 * Draws one contact channel in either of two arrangements, chosen from the view's own proportions
 * at layout time. The make factory builds the view with default texts and then puts in the
 * caller's icon and title, while the value starts as the configured contact value. Owners reach
 * the labels and the copy picture through accessors, and run the layout again after changing a
 * text, since label positions and sizes depend on it.
 */
#include "account/BusinessCooperationItemView.h"

#include "platform/config/AppConfig.h"
#include "core/AppTheme.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

BusinessCooperationItemView::BusinessCooperationItemView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_iconImg(new ImageView(this))
    , m_tipLab(ViewStyle::makeLabel(this, QStringLiteral("我的客服"), 15, color333333(), Qt::AlignLeft, false))
    , m_tip1Lab(ViewStyle::makeLabel(this, AppConfig::contactValue(), 14, rgbColor(15, 227, 189), Qt::AlignLeft,
                                     false))
    , m_copyeImg(new ImageView(QStringLiteral("copy"), this)) {
    ViewLayer *layer = ViewLayer::of(this);
    layer->setBackgroundColor(Qt::white);
    // Half the height of a 60-pixel row, which gives that row fully round ends.
    layer->setCornerRadius(30);
}

BusinessCooperationItemView *BusinessCooperationItemView::make(const QString &icon, const QString &title,
                                                               QWidget *parent) {
    auto *row = new BusinessCooperationItemView(parent);
    row->iconImg()->setImageName(icon);
    row->tipLab()->setText(title);
    return row;
}

void BusinessCooperationItemView::layoutSubviews() {
    if (height() > width()) {
        // A tall tile stacks its parts, so the title and value are never cut by the copy picture.
        m_iconImg->setGeometry((width() - 40) / 2, 30, 40, 40);
        const QSize title = m_tipLab->sizeHint();
        m_tipLab->setGeometry((width() - title.width()) / 2, m_iconImg->geometry().bottom() + 1 + 12, title.width(),
                              title.height());
        m_tip1Lab->setWordWrap(true);
        m_tip1Lab->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        const int valueTop = m_tipLab->geometry().bottom() + 1 + 6;
        // The value takes what is left above the copy picture. In a 140 by 180 tile with a title
        // 20 high, it starts at 108 and is 21 high, ending 21 pixels above the picture at 150.
        m_tip1Lab->setGeometry(10, valueTop, width() - 20, height() - 30 - 15 - 6 - valueTop);
        m_copyeImg->setGeometry((width() - 15) / 2, height() - 30, 15, 15);
        return;
    }
    m_iconImg->setGeometry(20, (height() - 40) / 2, 40, 40);
    const int textX = 20 + 40 + 10;
    m_tipLab->setGeometry(QRect(QPoint(textX, m_iconImg->y() + 2), m_tipLab->sizeHint()));
    // Sized to its text without wrapping, so a longer value needs another layout pass to show in
    // full.
    m_tip1Lab->setGeometry(QRect(QPoint(textX, m_tipLab->geometry().bottom() + 1 + 5), m_tip1Lab->sizeHint()));
    m_copyeImg->setGeometry(width() - 20 - 15, (height() - 15) / 2, 15, 15);
}
