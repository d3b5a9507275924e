/*
 * Tells the user where to get the mobile app and copies that address on a button click. The icon
 * hangs from the title and the message from the icon, while the button is fixed to the panel's
 * bottom.
 */
#include "home/HomeTip2View.h"
#include "core/AppTheme.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/config/AppConfig.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewStyle.h"

HomeTip2View::HomeTip2View(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 255), QStringLiteral("tip_bg1"), QStringLiteral("提示"),
                           {QStringLiteral("复制链接")}, parent)
    , m_iconImg(addImage(QStringLiteral("tishi_r_g")))
    , m_tipLab(addMessage(QStringLiteral("请到官网下载移动端使用！下载官网 \n") + AppConfig::officialSite(),
                          12, color333333())) {
    ClickRecognizer::attach(sureBtn(), this, [this] { copyToPasteboard(AppConfig::officialSite()); });
}

void HomeTip2View::copyToPasteboard(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void HomeTip2View::layoutContent() {
    // QRect's bottom is the last row inside the rectangle, so the added 1 makes the gap exactly
    // 20.
    placeCentred(m_iconImg, tip1Lab()->geometry().bottom() + 1 + 20, QSize(40, 40));
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 20, 272, true);
    // The button's top is 255 - 30 - 40 = 185.
    placeCentred(sureBtn(), panelSize().height() - 30 - 40, QSize(200, 40));
}
