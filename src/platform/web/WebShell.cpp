/*
 * Hosts a web engine in a widget and puts off loading it until it is needed. Showing the widget,
 * loading content, evaluating a script or asking for the view or page goes through engine(), which
 * prepares rendering, gets the factory from the engine's library and then replays the handler
 * names and user scripts stored so far. stop(), url() and the registration calls work without an
 * engine and do not start one. Messages from pages come back through the Host callbacks to
 * deliver(), which picks the handler by kind and name.
 */
#include "platform/web/WebShell.h"

#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

#include <utility>

#include "platform/loader/EngineLibrary.h"
#include "platform/log/LogPrint.h"
#include "platform/web/SharedGraphicsContext.h"
#include "platform/web/WebShellEngine.h"

WebShell::WebShell(QWidget *parent, Storage storage)
    : QWidget(parent)
    , m_storage(storage) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

WebShell::~WebShell() {
    // The engine's callbacks hold a plain pointer to this widget, so it must go while the members
    // are still alive. It also has to precede QWidget's own cleanup, which would otherwise delete
    // the engine's view as a child first.
    delete m_engine;
}

bool WebShell::prepareEngine() {
    // Chromium will not start as root with its sandbox on. A variable already set, even to an
    // empty value, is left alone; true means this call changed the environment, which must happen
    // before the engine starts.
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    logPrint(QStringLiteral("web: running as root, the web engine's sandbox is switched off"));
    return true;
}

bool WebShell::softwareRendering() {
    // Decided once per process, so later changes to the environment have no effect. The forced
    // values match exactly: "GL" in capitals falls through to the device check. QDir::System is
    // needed because device nodes are not listed as ordinary files.
    static const bool software = [] {
        const QByteArray forced = qgetenv("VELQO_WEB_RENDERING");
        if (forced == "gl")
            return false;
        if (forced == "software")
            return true;
        // A GPU shows as a DRM render node; without one, GL is Mesa's software renderer.
        return QDir(QStringLiteral("/dev/dri"))
            .entryList({QStringLiteral("renderD*")}, QDir::System)
            .isEmpty();
    }();
    return software;
}

void WebShell::prepareRendering() {
    static bool prepared = false;
    // exchange() sets the flag and returns its old value, so the first call goes on and later ones
    // return.
    if (std::exchange(prepared, true))
        return;
    // The engine looks for the application's share context as its library loads.
    SharedGraphicsContext::ensure();
    if (!softwareRendering())
        return;
    // Without a GPU, GL would be Mesa's software renderer (llvmpipe, which maps LLVM): the
    // engine's compositor and Qt's scene graph draw in software instead, no GL context made.
    // Both read these before the engine's first page is made.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Compares whole flags, since a substring search would take --disable-gpu-compositing for
    // --disable-gpu. Flags already given are kept: "--foo" becomes "--foo --disable-gpu
    // --disable-gpu-compositing". Starting from nothing leaves a leading space, which trimmed()
    // removes.
    for (const QByteArray &flag :
         {QByteArrayLiteral("--disable-gpu"), QByteArrayLiteral("--disable-gpu-compositing")})
        if (!flags.split(' ').contains(flag))
            flags += ' ' + flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    logPrint(QStringLiteral("web: no GPU, pages are drawn in software"));
}

WebShellEngine *WebShell::engine() const {
    // A failure is remembered as well: later calls return null at once, without another attempt or
    // a second message label.
    if (m_engine || m_engineFailed)
        return m_engine;
    // Must come before the factory is fetched, because that loads the library, and the share
    // context and environment have to be in place by then.
    prepareRendering();
    QString error;
    const auto create = EngineLibrary::factory<WebShellEngine::Factory>(
        QLatin1String(WebShellEngine::libraryName), WebShellEngine::factoryName, &error);
    auto *self = const_cast<WebShell *>(this);
    if (!create) {
        m_engineFailed = true;
        logPrint(QStringLiteral("web: the web engine is not available: ") + error);
        m_engineMessage = new QLabel(QStringLiteral("网页组件无法加载，请重新安装应用后再试。"), self);
        m_engineMessage->setAlignment(Qt::AlignCenter);
        m_engineMessage->setWordWrap(true);
        layout()->addWidget(m_engineMessage);
        return nullptr;
    }
    WebShellEngine::Host host;
    // Without a decider every navigation is allowed.
    host.allowNavigation = [self](const NavigationAction &action) {
        return !self->m_decider || self->m_decider(action) == NavigationPolicy::allow;
    };
    host.openNewWindow = [self](const QUrl &url) {
        if (self->m_newWindowHandler)
            self->m_newWindowHandler(url);
        else
            openExternally(url);
    };
    host.deliver = [self](const QString &kind, const QString &name, const QString &json) {
        self->deliver(kind, name, json);
    };
    host.loadFinished = [self](bool ok) { Q_EMIT self->loadFinished(ok); };
    host.loadFailed = [self](const LoadFailure &failure) { Q_EMIT self->loadFailed(failure); };
    host.renderProcessTerminated = [self] { Q_EMIT self->renderProcessTerminated(); };
    m_engine = create(self, m_storage, host);
    layout()->addWidget(m_engine->widget());
    // Names and scripts registered earlier were only stored, so they are handed over now, scripts
    // in the order they were added.
    self->installShim();
    for (const UserScript &script : m_userScripts)
        m_engine->addUserScript(script.source, script.time, script.mainFrameOnly);
    return m_engine;
}

// Callers see the order loadFailed, then loadFinished(false). With this as the timer's context,
// nothing is emitted if the widget is destroyed first.
void WebShell::reportEngineMissing() {
    // A load that cannot happen fails the way a load does, after the caller has returned.
    QTimer::singleShot(0, this, [this] {
        Q_EMIT loadFailed({LoadFailure::Kind::network, -1, QStringLiteral("网页组件无法加载")});
        Q_EMIT loadFinished(false);
    });
}

void WebShell::showEvent(QShowEvent *event) {
    engine();
    QWidget::showEvent(event);
}

QWebEngineView *WebShell::view() const {
    WebShellEngine *e = engine();
    return e ? e->view() : nullptr;
}

QWebEnginePage *WebShell::page() const {
    WebShellEngine *e = engine();
    return e ? e->page() : nullptr;
}

// Does nothing before the engine exists; engine() calls it again once it does.
void WebShell::installShim() {
    if (m_engine)
        m_engine->setBridgeNames(m_handlers.keys(), m_androidMethods.keys());
}

// A second handler under the same name replaces the first.
void WebShell::addScriptMessageHandler(const QString &name, MessageHandler handler) {
    m_handlers.insert(name, std::move(handler));
    installShim();
}

void WebShell::removeScriptMessageHandler(const QString &name) {
    m_handlers.remove(name);
    installShim();
}

void WebShell::addAndroidMethod(const QString &method, MessageHandler handler) {
    m_androidMethods.insert(method, std::move(handler));
    installShim();
}

void WebShell::addUserScript(const QString &source, InjectionTime time, bool mainFrameOnly) {
    m_userScripts.append({source, time, mainFrameOnly});
    if (m_engine)
        m_engine->addUserScript(source, time, mainFrameOnly);
}

void WebShell::removeAllUserScripts() {
    m_userScripts.clear();
    if (m_engine)
        m_engine->removeAllUserScripts();
}

void WebShell::evaluateJavaScript(const QString &script, ResultCallback callback) {
    WebShellEngine *e = engine();
    if (!e)
        return;
    // The result may come after this widget is gone; the guarded pointer then drops it instead of
    // calling back.
    QPointer<WebShell> self(this);
    e->evaluateJavaScript(script, [self, callback](const QVariant &result) {
        if (self && callback)
            callback(result);
    });
}

void WebShell::setNewWindowHandler(NewWindowHandler handler) {
    m_newWindowHandler = std::move(handler);
}

void WebShell::load(const QUrl &url) {
    if (WebShellEngine *e = engine())
        e->load(url);
    else
        reportEngineMissing();
}

void WebShell::stop() {
    if (m_engine)
        m_engine->stop();
}

void WebShell::setHtml(const QString &html, const QUrl &baseUrl) {
    if (WebShellEngine *e = engine())
        e->setHtml(html, baseUrl);
    else
        reportEngineMissing();
}

QUrl WebShell::url() const {
    return m_engine ? m_engine->url() : QUrl();
}

void WebShell::deliver(const QString &kind, const QString &name, const QString &json) {
    const bool android = kind == QLatin1String("android");
    const auto &table = android ? m_androidMethods : m_handlers;
    // A page loaded before a handler was removed can still post to its name; such a message is
    // dropped, as is one whose handler is empty.
    const auto it = table.constFind(name);
    if (it == table.constEnd() || !it.value())
        return;
    WebScriptMessage message;
    message.kind = android ? WebScriptMessage::Kind::android : WebScriptMessage::Kind::messageHandler;
    message.name = name;
    // Wrapped so that plain values (texts, numbers) parse as well as objects.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json.toUtf8() + "]");
    // The text 5 was wrapped to [5] and comes out as the number 5; text that does not parse gives
    // a null body.
    message.body = doc.isArray() && !doc.array().isEmpty() ? doc.array().first() : QJsonValue();
    message.pageUrl = url();
    // Copied because the handler may remove or replace itself, which would destroy the stored
    // function while it runs.
    const MessageHandler handler = it.value();
    handler(message);
}

bool WebShell::isExternallyOpenable(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Only the scheme is logged, not the whole address. False means either refused here or not opened
// by the desktop.
bool WebShell::openExternally(const QUrl &url) {
    if (!isExternallyOpenable(url)) {
        logPrint(QStringLiteral("web: refused to open %1 outside the application").arg(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}
