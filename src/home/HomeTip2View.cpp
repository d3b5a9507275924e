#include "home/HomeTip2View.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/AppConfig.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewStyle.h"

HomeTip2View::HomeTip2View(QWidget *parent)
    : HomeOverlayView(QSize(397, 255), Qt::white, true, parent)
    , m_bgImg(addImage(QStringLiteral("tip_bg1")))
    , m_closeImg(addCloseImage())
    , m_tip1Lab(addTitle(QStringLiteral("提示")))
    , m_iconImg(addImage(QStringLiteral("tishi_r_g")))
    , m_tipLab(addMessage(QStringLiteral("请到官网下载移动端使用！下载官网 \n") + AppConfig::officialSite(), 12,
                          ViewStyle::grey(0.2)))
    , m_sureBtn(addButton(QStringLiteral("复制链接"), Qt::black))
{
    ClickRecognizer::attach(m_sureBtn, this, [this] { copyToPasteboard(AppConfig::officialSite()); });
}

void HomeTip2View::copyToPasteboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void HomeTip2View::layoutPanel()
{
    m_bgImg->setGeometry(QRect(QPoint(0, 0), panelSize()));
    placeCloseImage(m_closeImg);
    placeTitle(m_tip1Lab);
    placeCentred(m_iconImg, m_tip1Lab->geometry().bottom() + 1 + 20, QSize(40, 40));
    placeMessage(m_tipLab, m_iconImg->geometry().bottom() + 1 + 20, 272, true);
    placeCentred(m_sureBtn, panelSize().height() - 30 - 40, QSize(200, 40));
}
