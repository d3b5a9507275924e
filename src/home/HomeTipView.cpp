/*
 * Lays out the account-deletion confirmation in two groups: title, icon and message run down from
 * the top, and the two buttons are stacked up from the bottom.
 */
#include "home/HomeTipView.h"

#include "uikit/ViewStyle.h"

HomeTipView::HomeTipView(QWidget *parent)
    : HomeOverlayView(QSize(397, 255), Qt::white, true, parent)
    , m_bgImg(addImage(QStringLiteral("tip_bg1")))
    , m_closeImg(addCloseImage())
    , m_tip1Lab(addTitle(QStringLiteral("注销账号")))
    , m_iconImg(addImage(QStringLiteral("tishi_r")))
    , m_tipLab(addMessage(QStringLiteral("注销后您的身份、账户信息、钱包余额及优惠券、订单信息都将会被清空且无法找回"), 12,
                          ViewStyle::grey(0.2)))
    , m_sureBtn(addButton(QStringLiteral("确认注销"), Qt::transparent, ViewStyle::rgb(236, 39, 39)))
    , m_noBtn(addButton(QStringLiteral("我在想想"), Qt::black))
{
    absorbPanelClicks();
}

void HomeTipView::layoutPanel()
{
    m_bgImg->setGeometry(QRect(QPoint(0, 0), panelSize()));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    placeCentred(m_iconImg, m_tip1Lab->geometry().bottom() + 1 + 10, QSize(40, 40));
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 10, 272, true);
    // Placed before the other button, whose position is taken from it: this one starts at 255 - 50
    // = 205, the other at 205 - 50 = 155.
    placeCentred(m_sureBtn, panelSize().height() - 10 - 40, QSize(200, 40));
    placeCentred(m_noBtn, m_sureBtn->y() - 10 - 40, QSize(200, 40));
}
