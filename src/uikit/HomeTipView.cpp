/*
 * Fills the picture-backed panel with a warning and two buttons, laid out from both ends: icon and
 * message downwards from the title, buttons upwards from the bottom edge.
 */
#include "uikit/HomeTipView.h"
#include "core/AppTheme.h"

#include "uikit/ViewStyle.h"

HomeTipView::HomeTipView(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 255), QStringLiteral("tip_bg1"), QStringLiteral("注销账号"),
                           {QStringLiteral("确认注销"), Qt::transparent, rgbColor(236, 39, 39)}, parent)
    , m_iconImg(addImage(QStringLiteral("tishi_r")))
    , m_tipLab(addMessage(
          QStringLiteral("注销后您的身份、账户信息、钱包余额及优惠券、订单信息都将会被清空且无法找回"), 12,
          color333333()))
    , m_noBtn(addButton(QStringLiteral("我在想想"), Qt::black)) {
    absorbPanelClicks();
}

void HomeTipView::layoutContent() {
    // Each step reads the geometry set by the one before, so the order must stay.
    placeCentred(m_iconImg, tip1Lab()->geometry().bottom() + 1 + 10, QSize(40, 40));
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 10, 272, true);
    // On the 255-pixel panel this button lies at y = 205 and the other at 155.
    placeCentred(sureBtn(), panelSize().height() - 10 - 40, QSize(200, 40));
    placeCentred(m_noBtn, sureBtn()->y() - 10 - 40, QSize(200, 40));
}
