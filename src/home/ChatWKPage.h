#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

#include "platform/web/WebScriptMessage.h"
#include "platform/web/WebShell.h"

// The customer-service chat window's page: the chat service's visitor page in a web view.
// The page may post one message, "captchaHandler"; its success form hands a validation ticket
// to onValidateReceived and closes the window. Only the configured chat page's own main frame
// is heard.
class ChatWKPage : public QWidget {
    Q_OBJECT
public:
    explicit ChatWKPage(QWidget *parent = nullptr);

    std::function<void(const QString &validate)> onValidateReceived;
    WebShell *webView() const { return m_webView; }

    // The configured chat page; empty (and nothing is loaded) unless it is an http or https
    // address.
    static QUrl chatPageUrl();

    void userContentControllerDidReceiveScriptMessage(const WebScriptMessage &message);
    void webViewDidFinishNavigation();

private:
    void viewDidLoad();

    QPointer<WebShell> m_webView;
};
