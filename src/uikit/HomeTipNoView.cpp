#include "uikit/HomeTipNoView.h"
#include "core/AppTheme.h"

#include "uikit/ViewStyle.h"

HomeTipNoView::HomeTipNoView(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 255), QStringLiteral("tip_bg1"), QStringLiteral("提示"), {QString()},
                           parent)
    , m_iconImg(addImage(QStringLiteral("tishi_r")))
    , m_tipLab(addMessage(QString(), 20, color333333(), QFont::Black)) {
    absorbPanelClicks();
}

void HomeTipNoView::layoutContent() {
    // Icon centred 40 above the panel's centre; message 20 below it; button 40 below that.
    placeCentred(m_iconImg, panelSize().height() / 2 - 40 - 20, QSize(40, 40));
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 20, panelSize().width() - 40, false);
    placeCentred(sureBtn(), m_tipLab->geometry().bottom() + 1 + 40, QSize(268, 40));
}
