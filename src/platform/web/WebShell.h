#pragma once

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

#include "platform/web/WebScriptMessage.h"

class QLabel;
class QWebEnginePage;
class QWebEngineView;
class WebShellEngine;

// A web view with a script bridge. Pages reach the application through
// window.webkit.messageHandlers.NAME.postMessage(body) and window.Android.METHOD(args…),
// which exist for the names registered here; the application runs scripts in the page and
// gets their results, injects its own scripts when a document is created and decides which
// navigations happen. Messages are taken from the main frame only. Addresses the page opens
// in a new window go to the system browser, and only web (http, https) addresses do, unless
// the owner takes them (setNewWindowHandler).
//
// The browser engine behind the view is a library of its own (WebShellEngine), loaded when the
// first web view is shown or given something to load: a process that never shows a web page
// never maps it. Until then the shell keeps what it was told (handlers, scripts, the decider)
// and hands it over when the engine comes.
class WebShell : public QWidget {
    Q_OBJECT
public:
    using MessageHandler = std::function<void(const WebScriptMessage &)>;
    using ResultCallback = std::function<void(const QVariant &)>;

    // What started a navigation.
    enum class NavigationType { linkClicked, typed, formSubmitted, backForward, reload, redirect, other };
    struct NavigationAction {
        QUrl url;
        NavigationType type;
        bool isMainFrame;
    };
    enum class NavigationPolicy { allow, cancel };
    using NavigationDecider = std::function<NavigationPolicy(const NavigationAction &)>;

    enum class InjectionTime { documentCreation, documentReady };

    // persistent: the application's cookies, cache and storage; ephemeral: a store of this
    // view's own, in memory only, gone with the view.
    enum class Storage { persistent, ephemeral };

    // How a main-frame load failed. Loads that were stopped or refused (stop(), a navigation
    // the decider cancelled) are no failures and are not reported.
    struct LoadFailure {
        enum class Kind { network, httpStatus }; // httpStatus: the server answered 400 or more
        Kind kind;
        int code; // the HTTP status, or the engine's network error code
        QString description;
    };

    explicit WebShell(QWidget *parent = nullptr, Storage storage = Storage::persistent);
    ~WebShell() override;

    // window.webkit.messageHandlers.NAME; takes effect from the next document on.
    void addScriptMessageHandler(const QString &name, MessageHandler handler);
    void removeScriptMessageHandler(const QString &name);
    // window.Android.METHOD(args…); takes effect from the next document on.
    void addAndroidMethod(const QString &method, MessageHandler handler);

    // A script of the application run in every new document (main frame only unless told).
    void addUserScript(const QString &source, InjectionTime time = InjectionTime::documentCreation,
                       bool mainFrameOnly = true);
    void removeAllUserScripts();

    // Runs script in the page; callback (when given) receives its result on the main thread.
    void evaluateJavaScript(const QString &script, ResultCallback callback = {});

    // Asked before every navigation; without one every navigation proceeds.
    void setNavigationDecider(NavigationDecider decider) { m_decider = std::move(decider); }

    // Takes the addresses the page wants to open in a new window instead of the system browser.
    using NewWindowHandler = std::function<void(const QUrl &)>;
    void setNewWindowHandler(NewWindowHandler handler);

    void load(const QUrl &url);
    void stop();
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    QUrl url() const;

    // The engine's view and page (loading the engine); nullptr when it cannot be loaded.
    QWebEngineView *view() const;
    QWebEnginePage *page() const;
    // Whether this shell has its engine yet.
    bool hasEngine() const { return m_engine != nullptr; }

    // Call before the first web view. The web engine refuses to start as root with its sandbox
    // on: for root (only), switches the sandbox off and says so; true when it switched it off.
    // (The GL contexts the engine shares with the application's are made when its library is
    // loaded: SharedGraphicsContext.)
    static bool prepareEngine();
    // Whether pages are drawn without GL: on a machine without a GPU (no DRM render node), or as
    // VELQO_WEB_RENDERING says ("software" or "gl").
    static bool softwareRendering();

    // Opens a web address in the system browser; anything but http and https is refused.
    static bool openExternally(const QUrl &url);
    static bool isExternallyOpenable(const QUrl &url);

Q_SIGNALS:
    void loadFinished(bool ok);
    void loadFailed(const WebShell::LoadFailure &failure);
    // The process that renders the page ended (crashed or was killed).
    void renderProcessTerminated();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Chooses how the engine draws, once, before its library is first loaded.
    static void prepareRendering();
    struct UserScript {
        QString source;
        InjectionTime time;
        bool mainFrameOnly;
    };

    // The engine of this shell, made (and its library loaded) on first call; nullptr when the
    // library cannot be loaded, which the shell then says in its place.
    WebShellEngine *engine() const;
    void installShim();
    void deliver(const QString &kind, const QString &name, const QString &json);
    void reportEngineMissing();

    Storage m_storage;
    mutable WebShellEngine *m_engine = nullptr;
    mutable bool m_engineFailed = false;
    mutable QLabel *m_engineMessage = nullptr;
    NewWindowHandler m_newWindowHandler;
    QHash<QString, MessageHandler> m_handlers;
    QHash<QString, MessageHandler> m_androidMethods;
    QList<UserScript> m_userScripts;
    NavigationDecider m_decider;
};
