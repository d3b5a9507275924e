#include "home/HomeTip1View.h"

#include "uikit/ViewStyle.h"

HomeTip1View::HomeTip1View(QWidget *parent)
    : HomeOverlayView(QSize(397, 255), Qt::white, true, parent)
    , m_bgImg(addImage(QStringLiteral("tip_bg")))
    , m_closeImg(addCloseImage())
    , m_tip1Lab(addTitle(QStringLiteral("退出账号")))
    , m_tipLab(addMessage(QStringLiteral("确认退出当前账号？"), 20, ViewStyle::grey(0.2), QFont::Black))
    , m_sureBtn(addButton(QStringLiteral("确认退出"), Qt::black))
{
    absorbPanelClicks();
}

void HomeTip1View::layoutPanel()
{
    m_bgImg->setGeometry(QRect(QPoint(0, 0), panelSize()));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    // Message centred 20 above the panel's centre; button 20 below it.
    const int h = m_tipLab->heightForWidth(panelSize().width() - 40);
    placeMessage(m_tipLab, panelSize().height() / 2 - 20 - h / 2, panelSize().width() - 40, false);
    placeCentred(m_sureBtn, m_tipLab->geometry().bottom() + 1 + 20, QSize(268, 40));
}
