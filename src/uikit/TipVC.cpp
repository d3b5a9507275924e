/*
 * Builds a small panel whose message starts empty and whose button starts hidden, and turns it
 * into the share-link tip when type is 6. The owner sets type and then calls applyType, which
 * fills in the text, shows the controls and lays the panel out again. A button click runs
 * sureAction, which copies the link if a user profile is stored and then closes the window around
 * the panel.
 */
#include "uikit/TipVC.h"
#include "core/AppTheme.h"

#include <QClipboard>
#include <QGuiApplication>

#include "core/UserBaseModel.h"
#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

TipVC::TipVC(QWidget *parent)
    : LayoutView(parent)
    , m_closeImg(new ImageView(QStringLiteral("close"), this))
    , m_tip1Lab(ViewStyle::makeLabel(this, QStringLiteral("提示"), 15, color333333()))
    , m_iconImg(new ImageView(QStringLiteral("tishi_r"), this))
    , m_tipLab(ViewStyle::makeLabel(this, QString(), 16, color333333()))
    , m_sureBtn(new CustomButton(this)) {
    resize(300, 270);
    ViewLayer *layer = ViewLayer::of(this);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(10);

    m_tipLab->setFont(ViewStyle::font(16, QFont::Black));
    m_closeImg->hide();
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });

    ViewLayer *button = ViewLayer::of(m_sureBtn);
    button->setBackgroundColor(Qt::black);
    button->setCornerRadius(20);
    m_sureBtn->titleLab()->setText(QStringLiteral("去下载"));
    m_sureBtn->titleLab()->setFont(ViewStyle::font(15));
    ViewStyle::setTextColor(m_sureBtn->titleLab(), Qt::white);
    m_sureBtn->iconImg()->hide();
    m_sureBtn->hide();
    ClickRecognizer::attach(m_sureBtn, this, [this] { didTap(); });
    layoutSubviews();
}

// Types other than 6 keep the state the constructor left, with the button and the close image
// hidden.
void TipVC::applyType() {
    if (type != 6)
        return;
    m_tipLab->setText(QStringLiteral("分享弹幕成功，点击复制链接，粘贴分享给好友可以同步查看弹幕"));
    m_sureBtn->show();
    m_sureBtn->titleLab()->setText(QStringLiteral("复制链接"));
    m_closeImg->show();
    layoutSubviews();
}

QString TipVC::shareLink(const QString &userId) {
    return AppConfig::liveShareSite() + QStringLiteral("/index?id=") + userId;
}

void TipVC::sureAction() {
    if (type == 6) {
        // Only a signed-in user shares; without a profile there is no link to hand out.
        if (const auto profile = UserBaseModel::stored())
            copyText(shareLink(profile->userId));
        else
            logPrint(QStringLiteral("share link: no signed-in user"));
    }
    closeAction();
}

void TipVC::closeAction() {
    // window() is the top-level ancestor, or the panel itself when it has no parent, so the whole
    // tip window closes.
    if (QWidget *w = window())
        w->close();
}

void TipVC::copyText(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
    TipAlertView::shared().showTip(this, QStringLiteral("复制成功"), QStringLiteral("确定"));
}

void TipVC::layoutSubviews() {
    const int w = width();
    m_closeImg->setGeometry(w - 10 - 25, 20, 25, 25);
    const int titleH = m_tip1Lab->heightForWidth(220);
    m_tip1Lab->setGeometry((w - 220) / 2, 20, 220, titleH);
    // QRect::bottom() is top + height - 1, so the + 1 restores the real lower edge before the 10
    // px gap.
    m_iconImg->setGeometry((w - 40) / 2, m_tip1Lab->geometry().bottom() + 1 + 10, 40, 40);
    // heightForWidth answers -1 when a widget's height does not depend on its width; the clamp
    // turns that into 0.
    const int tipH = std::max(m_tipLab->heightForWidth(260), 0);
    m_tipLab->setGeometry((w - 260) / 2, m_iconImg->geometry().bottom() + 1 + 20, 260, tipH);
    // Placed from the bottom edge, independent of the message height: at 300 × 270 it starts at x
    // = 50, y = 210.
    m_sureBtn->setGeometry((w - 200) / 2, height() - 20 - 40, 200, 40);
}
