/*
 * Places a fixed-size icon and a naturally sized title side by side, both centred vertically.
 */
#include "home/HomeLeftCustomView.h"

#include "uikit/ViewStyle.h"

HomeLeftCustomView::HomeLeftCustomView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_titleLab(ViewStyle::makeLabel(this, QString(), 14, Qt::black, Qt::AlignLeft, false))
    , m_iconImg(new ImageView(this)) {
    // Both children let mouse events through, so a press on the icon or the text reaches the item
    // itself.
    m_titleLab->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconImg->setAttribute(Qt::WA_TransparentForMouseEvents);
    layoutSubviews();
}

void HomeLeftCustomView::layoutSubviews() {
    m_iconImg->setGeometry(10, (height() - 15) / 2, 15, 15);
    const QSize s = m_titleLab->sizeHint();
    // The icon ends at 25, so the title starts at x = 35.
    m_titleLab->setGeometry(m_iconImg->geometry().right() + 1 + 10, (height() - s.height()) / 2, s.width(),
                            s.height());
}
