#pragma once

#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>

#include "platform/web/WebShell.h"

class QWidget;

// The browser engine behind one WebShell: its view, page, script channel and navigation rules.
// It lives in an engine library (velqo_platform_web_engine) that WebShell loads when it first
// needs it; the shell talks to it through this interface only.
class WebShellEngine {
public:
    // What the engine tells its shell.
    struct Host {
        std::function<bool(const WebShell::NavigationAction &)> allowNavigation;
        std::function<void(const QUrl &)> openNewWindow;
        // A post of the page's shim: kind "webkit" or "android", the handler's name, the body.
        std::function<void(const QString &kind, const QString &name, const QString &json)> deliver;
        std::function<void(bool ok)> loadFinished;
        std::function<void(const WebShell::LoadFailure &)> loadFailed;
        std::function<void()> renderProcessTerminated;
    };

    // The library and its factory: WebShellEngine *create(QWidget *parent, WebShell::Storage,
    // const Host &); the engine's view is a child of parent.
    static constexpr const char *libraryName = "velqo_platform_web_engine";
    static constexpr const char *factoryName = "velqoCreateWebShellEngine";
    using Factory = WebShellEngine *(*)(QWidget *parent, WebShell::Storage storage, const Host &host);

    virtual ~WebShellEngine() = default;

    virtual QWidget *widget() const = 0;
    virtual QWebEngineView *view() const = 0;
    virtual QWebEnginePage *page() const = 0;

    // The names window.webkit.messageHandlers and window.Android offer from the next document on.
    virtual void setBridgeNames(const QStringList &handlers, const QStringList &methods) = 0;
    virtual void addUserScript(const QString &source, WebShell::InjectionTime time, bool mainFrameOnly) = 0;
    virtual void removeAllUserScripts() = 0;
    virtual void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> callback) = 0;
    virtual void load(const QUrl &url) = 0;
    virtual void stop() = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual QUrl url() const = 0;
};
