/*
 * Fills the sign-out confirmation with one message and places the button relative to it.
 */
#include "home/HomeTip1View.h"
#include "core/AppTheme.h"

#include "uikit/ViewStyle.h"

HomeTip1View::HomeTip1View(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 255), QStringLiteral("tip_bg"), QStringLiteral("退出账号"),
                           {QStringLiteral("确认退出")}, parent)
    , m_tipLab(addMessage(QStringLiteral("确认退出当前账号？"), 20, color333333(), QFont::Black)) {
    absorbPanelClicks();
}

void HomeTip1View::layoutContent() {
    // Message centred 20 above the panel's centre; button 20 below it.
    const int h = m_tipLab->heightForWidth(panelSize().width() - 40);
    // With a 30 high message, y is 127 - 20 - 15 = 92 and the button starts at 142.
    placeMessage(m_tipLab, panelSize().height() / 2 - 20 - h / 2, panelSize().width() - 40, false);
    placeCentred(sureBtn(), m_tipLab->geometry().bottom() + 1 + 20, QSize(268, 40));
}
