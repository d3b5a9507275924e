/*
 * Places the logo and the name picture at fixed distances from the left and centres the title on
 * the whole bar, not on the space beside the pictures.
 */
#include "account/PageHeaderView.h"

#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

PageHeaderView::PageHeaderView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgView(new QWidget(this))
    , m_logoImg(new ImageView(QStringLiteral("logo"), m_bgView))
    , m_titleImg(new ImageView(QStringLiteral("home_title"), m_bgView))
    , m_titleLab(ViewStyle::makeLabel(m_bgView, QString(), 17, Qt::white, Qt::AlignCenter, false)) {
    ViewLayer::of(m_bgView)->setBackgroundColor(Qt::black);
}

void PageHeaderView::layoutSubviews() {
    m_bgView->setGeometry(rect());
    m_logoImg->setGeometry(20, (height() - 35) / 2, 35, 35);
    // Spans 65 to 155. On a 900 wide bar a centred title up to 590 wide stays clear of it, as (900
    // - 590) / 2 is 155.
    m_titleImg->setGeometry(20 + 35 + 10, (height() - 40) / 2, 90, 40);
    const QSize title = m_titleLab->sizeHint();
    m_titleLab->setGeometry((width() - title.width()) / 2, (height() - title.height()) / 2, title.width(),
                            title.height());
}
