/*
 * Places a colour chip and a check mark whose visibility follows the selection. That visibility is
 * first settled by a call to setIsSelect, since the constructor makes none.
 */
#include "uikit/SettingSelectColorView.h"

SettingSelectColorView::SettingSelectColorView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_colorV(new QWidget(this))
    , m_iconImg(new ImageView(this)) {
    m_colorV->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconImg->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingSelectColorView::setIsSelect(bool selected) {
    m_isSelect = selected;
    m_iconImg->setVisible(selected);
}

void SettingSelectColorView::setColorHeight(int h) {
    m_colorHeight = h;
    // Placed at once, without waiting for a layout pass; a 20 high chip in a 30 high tile starts
    // at y = 5.
    m_colorV->setGeometry(0, (height() - h) / 2, 32, h);
}

void SettingSelectColorView::layoutSubviews() {
    m_colorV->setGeometry(0, (height() - m_colorHeight) / 2, 32, m_colorHeight);
    m_iconImg->setGeometry(width() - 15, height() - 15, 15, 15);
}
