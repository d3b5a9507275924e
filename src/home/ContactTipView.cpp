/*
 * Creates the panel's images, title and button with the base class's helpers and places them from
 * top to bottom in layoutPanel.
 */
#include "home/ContactTipView.h"

#include "uikit/ClickRecognizer.h"

ContactTipView::ContactTipView(QWidget *parent)
    : HomeOverlayView(QSize(397, 397), Qt::white, true, parent)
    , m_bgImg(addImage(QStringLiteral("tip_bg")))
    , m_closeImg(addCloseImage())
    , m_tip1Lab(addTitle(QStringLiteral("企业微信")))
    , m_iconImg(addImage(QString()))
    , m_sureBtn(addButton(QStringLiteral("确定"), Qt::black))
{
    ClickRecognizer::attach(m_sureBtn, this, [this] { didTap1(); });
}

void ContactTipView::layoutPanel()
{
    placeCentred(m_bgImg, 0, QSize(397, 255));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    // bottom() is y + height - 1, so adding 1 gives the true lower edge; the picture starts 20
    // below it.
    placeCentred(m_iconImg, m_tip1Lab->geometry().bottom() + 1 + 20, QSize(240, 240));
    // In a 397-high panel the button's top is at 327, leaving 30 free below.
    placeCentred(m_sureBtn, panelSize().height() - 30 - 40, QSize(200, 40));
}
