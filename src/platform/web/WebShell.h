#pragma once

#include <QHash>
#include <QJsonValue>
#include <QUrl>
#include <QWidget>

#include <functional>

class QWebChannel;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;
class WebShellBridge;

// A web page with a script bridge: the page posts to named handlers through
// window.webkit.messageHandlers.NAME.postMessage(body). Only the main frame has the bridge;
// messages arrive on the main thread with the body as JSON.
class WebShell : public QWidget {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const QJsonValue &body)>;

    explicit WebShell(QWidget *parent = nullptr);
    ~WebShell() override;

    void addScriptMessageHandler(const QString &name, MessageHandler handler);
    void load(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl);
    // The main frame's current address.
    QUrl url() const;
    // Runs script in the main frame; done (optional) gets the result, or an error text.
    void evaluateJavaScript(const QString &script,
                            std::function<void(const QVariant &result, const QString &error)> done = {});

    QWebEngineView *view() const { return m_view; }

Q_SIGNALS:
    void loadFinished(bool ok);

private:
    friend class WebShellBridge;
    void deliver(const QString &name, const QJsonValue &body);

    QWebEngineProfile *m_profile;
    QWebEnginePage *m_page;
    QWebEngineView *m_view;
    QWebChannel *m_channel;
    WebShellBridge *m_bridge;
    QHash<QString, MessageHandler> m_handlers;
};
