#pragma once

#include "platform/web/WebShellEngine.h"

class QWebChannel;
class WebShellBridge;
class WebShellPage;

// The Qt WebEngine behind a WebShell: a QWebEngineView with a WebShellPage, the web channel the
// page's shim posts through and the scripts the shell asked for.
class WebEngineShell final : public WebShellEngine {
public:
    WebEngineShell(QWidget *parent, WebShell::Storage storage, Host host);
    ~WebEngineShell() override;

    QWidget *widget() const override;
    QWebEngineView *view() const override;
    QWebEnginePage *page() const override;
    void setBridgeNames(const QStringList &handlers, const QStringList &methods) override;
    void addUserScript(const QString &source, WebShell::InjectionTime time, bool mainFrameOnly) override;
    void removeAllUserScripts() override;
    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override;
    void load(const QUrl &url) override;
    void stop() override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    QUrl url() const override;

private:
    Host m_host;
    QWebEngineView *m_view;
    WebShellPage *m_page;
    QWebChannel *m_channel;
    WebShellBridge *m_bridge = nullptr;
    QString m_token;
    int m_userScriptCount = 0;
};
