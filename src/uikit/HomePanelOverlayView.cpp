/*
 * Creates the parts common to the picture-backed panels and places them before handing over to
 * layoutContent().
 */
#include "uikit/HomePanelOverlayView.h"

// The picture is created first because Qt stacks later siblings above earlier ones; the order
// follows the member declarations in the header.
HomePanelOverlayView::HomePanelOverlayView(const QSize &panelSize, const QString &backgroundImage,
                                           const QString &title, const Button &sure, QWidget *parent)
    : HomeOverlayView(panelSize, Qt::white, true, parent)
    , m_bgImg(addImage(backgroundImage))
    , m_closeImg(addCloseImage())
    , m_tip1Lab(addTitle(title))
    , m_sureBtn(addButton(sure.title, sure.background, sure.titleColor)) {}

void HomePanelOverlayView::layoutPanel() {
    placeCentred(m_bgImg, 0, QSize(panelSize().width(), 255));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    // Runs last, so subclasses can position their parts from the title's final geometry.
    layoutContent();
}
