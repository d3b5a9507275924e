/*
 * Loads the configured chat address into an embedded web view and waits for a script message from
 * it. A message passes three checks in order: its handler name, the page it came from and the form
 * of its body. The ticket of one that passes goes to onValidateReceived, and then the surrounding
 * window is closed; a message that fails leaves the window open.
 */
#include "home/ChatWKPage.h"

#include <QVBoxLayout>

#include "core/ChatCaptchaMessage.h"
#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "platform/web/WebShell.h"

ChatWKPage::ChatWKPage(QWidget *parent)
    : QWidget(parent) {
    viewDidLoad();
}

QUrl ChatWKPage::chatPageUrl() {
    const QUrl url(AppConfig::serviceChatUrl());
    return WebShell::isExternallyOpenable(url) ? url : QUrl();
}

void ChatWKPage::viewDidLoad() {
    m_webView = new WebShell(this);
    // The handler and the loadFinished connection are in place before load is called, so an early
    // message or signal is not missed.
    m_webView->addScriptMessageHandler(ChatCaptchaMessage::kHandlerName, [this](const WebScriptMessage &m) {
        userContentControllerDidReceiveScriptMessage(m);
    });
    connect(m_webView, &WebShell::loadFinished, this, [this] { webViewDidFinishNavigation(); });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_webView);

    const QUrl url = chatPageUrl();
    if (url.isEmpty()) {
        logPrint(QStringLiteral("customer-service chat: no web address configured, nothing to load"));
        return;
    }
    m_webView->load(url);
}

void ChatWKPage::userContentControllerDidReceiveScriptMessage(const WebScriptMessage &message) {
    if (message.name != ChatCaptchaMessage::kHandlerName)
        return;
    // Only the chat page itself may hand over a ticket, never a page it navigated to.
    if (!ChatCaptchaMessage::isFromChatPage(message.pageUrl, chatPageUrl())) {
        logPrint(QStringLiteral("captchaHandler: message from another page ignored"));
        return;
    }
    const std::optional<QString> validate = ChatCaptchaMessage::validateTicket(message.body);
    if (!validate) {
        logPrint(QStringLiteral("⚠️ 解析失败，数据格式不符合预期: ") +
                 ChatCaptchaMessage::describeKind(message.body));
        return;
    }
    // The callback is optional and runs before the close, so the ticket is delivered first.
    if (onValidateReceived)
        onValidateReceived(*validate);
    // Without a parent, window() returns this page itself, and then nothing is closed.
    if (QWidget *w = window(); w && w != this)
        w->close();
}

void ChatWKPage::webViewDidFinishNavigation() {
    const QUrl url = m_webView ? m_webView->url() : QUrl();
    // User name and password are stripped from the address before it is logged.
    logPrint(QStringLiteral("✅ 页面加载完成: ") +
             (url.isEmpty() ? QStringLiteral("unknown") : url.toString(QUrl::RemoveUserInfo)));
}
