#include "signin/CaptchaView.h"

#include <QEvent>
#include <QResizeEvent>

#include <algorithm>
#include <QJsonDocument>

#include "core/ChatCaptchaMessage.h"
#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "platform/web/WebShell.h"
#include "signin/CaptchaViewDelegate.h"

QUrl CaptchaView::captchaPageAddress() {
    return QUrl(AppConfig::captchaUrl());
}

bool CaptchaView::isAvailable() {
    const QUrl address = captchaPageAddress();
    const QString scheme = address.scheme();
    return address.isValid() && !address.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QString CaptchaView::unavailableTip() {
    return QStringLiteral("安全验证页面未配置，暂时无法完成验证，请联系客服");
}

CaptchaView *CaptchaView::present(QWidget *owner, CaptchaViewDelegate *delegate) {
    auto *captcha = new CaptchaView(owner);
    captcha->setDelegate(delegate);
    captcha->setGeometry(frameOver(owner->rect()));
    captcha->show();
    captcha->raise();
    return captcha;
}

QString CaptchaView::bridgeScript() {
    return QStringLiteral("function sendMessageToNative(message) {\n"
                          "    window.webkit.messageHandlers.captchaHandler.postMessage(message);\n"
                          "}\n"
                          "window.sendMessageToNative = sendMessageToNative;");
}

CaptchaView::CaptchaView(QWidget *parent)
    : QWidget(parent) {
    setupWebView();
    loadCaptcha();
}

CaptchaView::~CaptchaView() {
    removeDimmingLayer();
}

void CaptchaView::setupWebView() {
    // The dimming layer covers the owner's view (the main window's page) and lies directly
    // below this view, so the page and the ✕ take the clicks while everything else is dimmed;
    // it follows the owner's size. Without an owner it lies inside this view, below the rest.
    QWidget *host = parentWidget();
    m_bg = new QWidget(host ? host : this);
    m_bg->setObjectName(QStringLiteral("captchaDimmingLayer"));
    m_bg->setAttribute(Qt::WA_StyledBackground, true);
    m_bg->setStyleSheet(QStringLiteral("background-color: rgba(192, 192, 192, 128);"));
    if (host) {
        m_bg->setGeometry(host->rect());
        m_observedContent = host;
        host->installEventFilter(this);
        m_bg->show();
        m_bg->stackUnder(this);
    } else {
        m_bg->setGeometry(rect());
        m_bg->show();
    }

    // The page fills the view but for a band of 30 at the top and a column of 30 at the
    // right, where the ✕ sits in the top-right corner. Band and column are the captcha's own
    // white, so the ✕ stands on the captcha and not over the sign-in page's fields.
    QPalette card = palette();
    card.setColor(QPalette::Window, Qt::white);
    setPalette(card);
    setAutoFillBackground(true);
    m_webView = new WebShell(this);
    m_webView->setObjectName(QStringLiteral("captchaWebView"));
    QPointer<CaptchaView> self(this);
    m_webView->addScriptMessageHandler(ChatCaptchaMessage::kHandlerName, [self](const WebScriptMessage &m) {
        if (self)
            self->handleScriptMessage(m);
    });
    connect(m_webView, &WebShell::loadFinished, this, [this](bool ok) {
        if (ok)
            injectBridgeScript();
        else
            logPrint(QStringLiteral("WebView加载失败: ") + m_webView->url().toDisplayString());
    });

    m_closeButton = new QPushButton(QStringLiteral("✕"), this);
    m_closeButton->setObjectName(QStringLiteral("captchaCloseButton"));
    m_closeButton->setFlat(true);
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    connect(m_closeButton, &QPushButton::clicked, this, &CaptchaView::closeButtonClicked);
    layoutParts();
}

QRect CaptchaView::pageArea(const QSize &size) {
    return QRect(0, kCloseSize, std::max(0, size.width() - kCloseSize), std::max(0, size.height() - kCloseSize));
}

QRect CaptchaView::closeArea(const QSize &size) {
    return QRect(std::max(0, size.width() - kCloseSize), 0, kCloseSize, kCloseSize);
}

QRect CaptchaView::frameOver(const QRect &owner) {
    return QRect(owner.x() + owner.width() / 2 + 15 - kSize.width() / 2,
                 owner.y() + owner.height() / 2 - 15 - kSize.height() / 2, kSize.width(), kSize.height());
}

void CaptchaView::layoutParts() {
    m_webView->setGeometry(pageArea(size()));
    m_closeButton->setGeometry(closeArea(size()));
    m_closeButton->raise();
    if (m_bg && m_bg->parentWidget() == this) {
        m_bg->setGeometry(rect());
        m_bg->lower();
    }
}

void CaptchaView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

bool CaptchaView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_observedContent && event->type() == QEvent::Resize && m_bg)
        m_bg->setGeometry(m_observedContent->rect());
    return QWidget::eventFilter(watched, event);
}

void CaptchaView::loadCaptcha() {
    const QUrl address = captchaPageAddress();
    if (address.isValid() && !address.isEmpty())
        m_webView->load(address);
}

void CaptchaView::injectBridgeScript() {
    // Run inside a guard so that a failure comes back as text instead of vanishing in the page.
    const QString guarded =
        QStringLiteral("(function () { try { %1 return ''; } catch (e) { return String(e); } })()")
            .arg(bridgeScript());
    m_webView->evaluateJavaScript(guarded, [](const QVariant &result) {
        if (!result.toString().isEmpty())
            logPrint(QStringLiteral("JavaScript注入失败: ") + result.toString());
    });
}

void CaptchaView::handleScriptMessage(const WebScriptMessage &m) {
    if (m.name != ChatCaptchaMessage::kHandlerName)
        return;
    // The bridge only passes posts of the main frame; the page must also be the captcha's own.
    if (!ChatCaptchaMessage::isFromChatPage(m.pageUrl, captchaPageAddress())) {
        logPrint(QStringLiteral("忽略非验证码页面的消息"));
        return;
    }
    const QJsonValue &body = m.body;
    if (body.isString()) {
        // The text is not logged: it may carry the captcha ticket.
        logPrint(QStringLiteral("收到网页消息(字符串)"));
    } else if (!body.isObject()) {
        logPrint(QStringLiteral("收到网页消息: 非对象"));
        return;
    }
    const CaptchaMessage message = CaptchaMessage::classify(body);
    if (message.isObject()) {
        handleCaptchaMessage(message);
        return;
    }
    if (message.kind() == CaptchaMessage::Kind::CloseText)
        reportClose();
}

void CaptchaView::handleCaptchaMessage(const CaptchaMessage &message) {
    logPrint(QStringLiteral("收到网页消息(字典): type=") + message.type());
    QPointer<CaptchaView> self(this);
    if (m_delegate)
        m_delegate->captchaViewDidReceiveMessage(this, message.object());
    if (!self)
        return;
    switch (message.kind()) {
    case CaptchaMessage::Kind::Success:
    case CaptchaMessage::Kind::CaptchaSuccess:
        logPrint(QStringLiteral("验证码获取成功"));
        break;
    case CaptchaMessage::Kind::Failure:
        logPrint(QStringLiteral("验证码获取失败"));
        break;
    case CaptchaMessage::Kind::Cancel:
        reportClose();
        return;
    case CaptchaMessage::Kind::OtherType:
        logPrint(QStringLiteral("未知消息类型: ") + message.type());
        break;
    default:
        break;
    }
    removeDimmingLayer();
}

void CaptchaView::closeButtonClicked() {
    reportClose();
}

void CaptchaView::reportClose() {
    QPointer<CaptchaView> self(this);
    if (m_delegate)
        m_delegate->captchaViewDidClose(this);
    // The owner may have destroyed this view meanwhile.
    if (self)
        removeDimmingLayer();
}

void CaptchaView::removeDimmingLayer() {
    if (m_observedContent) {
        m_observedContent->removeEventFilter(this);
        m_observedContent = nullptr;
    }
    if (m_bg) {
        m_bg->hide();
        m_bg->deleteLater();
        m_bg = nullptr;
    }
}
