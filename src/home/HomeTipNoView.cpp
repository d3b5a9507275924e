/*
 * Lays out a notice whose message and button title start empty, and moves the button with the
 * message's height.
 */
#include "home/HomeTipNoView.h"

#include "uikit/ViewStyle.h"

// Children are created in the order the class declares them, and later ones lie on top, so the
// background picture has to stay first.
HomeTipNoView::HomeTipNoView(QWidget *parent)
    : HomeOverlayView(QSize(397, 255), Qt::white, true, parent)
    , m_bgImg(addImage(QStringLiteral("tip_bg1")))
    , m_closeImg(addCloseImage())
    , m_tip1Lab(addTitle(QStringLiteral("提示")))
    , m_iconImg(addImage(QStringLiteral("tishi_r")))
    , m_tipLab(addMessage(QString(), 20, ViewStyle::grey(0.2), QFont::Black))
    , m_sureBtn(addButton(QString(), Qt::black))
{
    absorbPanelClicks();
}

void HomeTipNoView::layoutPanel()
{
    m_bgImg->setGeometry(QRect(QPoint(0, 0), panelSize()));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    // Icon centred 40 above the panel's centre; message 20 below it; button 40 below that.
    placeCentred(m_iconImg, panelSize().height() / 2 - 40 - 20, QSize(40, 40));
    // The icon spans 67 to 107, so the message starts at 127.
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 20, panelSize().width() - 40, false);
    placeCentred(m_sureBtn, m_tipLab->geometry().bottom() + 1 + 40, QSize(268, 40));
}
