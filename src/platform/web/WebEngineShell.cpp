/*
 * Runs web pages in a Qt WebEngine view and connects them to the callbacks in Host. The
 * constructor builds the view, page, channel and bridge, forwards their hooks and signals to those
 * callbacks, and installs the shim script. A page's post travels from the shim over the web
 * channel to the bridge, which was given the same random token, and on to Host::deliver. The shim
 * and the user scripts share the page's one script collection and are told apart by name, so each
 * kind can be replaced without disturbing the other.
 */
#include "platform/web/WebEngineShell.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "platform/log/LogPrint.h"
#include "platform/web/WebShellBridge.h"
#include "platform/web/WebShellPage.h"

namespace {

// Marks the shim in the script collection: setBridgeNames() finds the old one by it and
// removeAllUserScripts() spares it.
const QString kShimName = QStringLiteral("velqo-bridge-shim");
// The engine's code for a load that was given up (stopped, or refused by a navigation decision).
constexpr int kEngineAborted = -3;
// Used on both sides: the bridge is registered under it, and the shim reads it as a property of
// ch.objects, so it must remain a valid JavaScript identifier.
const QString kBridgeObject = QStringLiteral("velqoBridge");

// Joins four 64-bit values from the system generator in hex, at most 64 digits; leading zeros are
// dropped, so the length varies. Hex digits need no escaping inside the shim's quoted string.
QString randomToken() {
    QString t;
    for (int i = 0; i < 4; ++i)
        t += QString::number(QRandomGenerator::system()->generate64(), 16);
    return t;
}

QString qwebchannelSource() {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!f.open(QIODevice::ReadOnly)) {
        logPrint(QStringLiteral("web: qwebchannel.js is missing; pages cannot post messages"));
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

// A compact JSON array is also a JavaScript array literal, so names arrive quoted and escaped: a
// and b give ["a","b"], and an empty list gives [].
QString jsonList(const QStringList &names) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

// The shim: defines window.webkit.messageHandlers and window.Android for the registered
// names, queues posts until the channel is up and passes them on with the main frame's token.
// The channel's client lives inside the closure, out of the page's reach.
QString shimSource(const QString &token, const QStringList &handlers, const QStringList &methods) {
    // Read from the resources once, for the first shim; later shims reuse the text, even if that
    // read came back empty.
    static const QString channel = qwebchannelSource();
    // The five values go in with one arg() call, which fills the markers in a single pass; chained
    // calls would also replace a "%2" that happens to stand in an inserted name or in the
    // channel's source. In the script, connect() looks for the transport up to 200 times, 10 ms
    // apart, so for about two seconds, while posts wait in the queue.
    return QStringLiteral(R"JS((function () {
  if (window.top !== window) return;
  var token = "%1";
  var handlerNames = %2;
  var androidMethods = %3;
  var bridge = null;
  var queue = [];
  function send(kind, name, body) {
    var json;
    try { json = JSON.stringify(body === undefined ? null : body); } catch (e) { json = "null"; }
    if (json === undefined) json = "null";
    if (bridge) bridge.post(token, kind, name, json); else queue.push([kind, name, json]);
  }
  %4
  function connect(attempt) {
    if (typeof qt === "undefined" || !qt.webChannelTransport) {
      if (attempt < 200) setTimeout(function () { connect(attempt + 1); }, 10);
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (ch) {
      bridge = ch.objects.%5;
      var pending = queue; queue = [];
      pending.forEach(function (m) { bridge.post(token, m[0], m[1], m[2]); });
    });
  }
  var handlers = {};
  handlerNames.forEach(function (n) {
    handlers[n] = Object.freeze({ postMessage: function (body) { send("webkit", n, body); } });
  });
  window.webkit = window.webkit || {};
  Object.defineProperty(window.webkit, "messageHandlers", { value: Object.freeze(handlers), configurable: false });
  if (androidMethods.length) {
    var android = {};
    androidMethods.forEach(function (m) {
      android[m] = function () { send("android", m, Array.prototype.slice.call(arguments)); };
    });
    Object.defineProperty(window, "Android", { value: Object.freeze(android), configurable: false });
  }
  connect(0);
})();)JS")
        .arg(token, jsonList(handlers), jsonList(methods), channel, kBridgeObject);
}

WebShell::NavigationType navigationType(QWebEnginePage::NavigationType type) {
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebShell::NavigationType::linkClicked;
    case QWebEnginePage::NavigationTypeTyped:
        return WebShell::NavigationType::typed;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebShell::NavigationType::formSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebShell::NavigationType::backForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebShell::NavigationType::reload;
    case QWebEnginePage::NavigationTypeRedirect:
        return WebShell::NavigationType::redirect;
    // Leaves the switch for the shared return below, which also catches a value the cases do not
    // list.
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return WebShell::NavigationType::other;
}

} // namespace

// C linkage keeps the symbol unmangled, so it can be looked up by name in a loaded library. The
// caller owns the result.
extern "C" WebShellEngine *velqoCreateWebShellEngine(QWidget *parent, WebShell::Storage storage,
                                                     const WebShellEngine::Host &host) {
    return new WebEngineShell(parent, storage, host);
}

// An ephemeral shell gets a profile of its own, made without a storage name, which Qt keeps off
// the record; other shells share the default profile. The bridge has to wait for the body because
// m_token is declared after m_bridge and so is not yet set when m_bridge is initialised.
WebEngineShell::WebEngineShell(QWidget *parent, WebShell::Storage storage, Host host)
    : m_host(std::move(host))
    , m_view(new QWebEngineView(parent))
    , m_page(new WebShellPage(storage == WebShell::Storage::ephemeral ? new QWebEngineProfile(m_view)
                                                                     : QWebEngineProfile::defaultProfile(),
                              m_view))
    , m_channel(new QWebChannel(m_view))
    , m_token(randomToken()) {
    m_bridge = new WebShellBridge(
        m_token,
        [this](const QString &kind, const QString &name, const QString &json) {
            if (m_host.deliver)
                m_host.deliver(kind, name, json);
        },
        m_view);
    m_channel->registerObject(kBridgeObject, m_bridge);
    // The shim runs in the main world too; with the channel in another world it would not find
    // qt.webChannelTransport.
    m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    m_page->setNavigationHook([this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return !m_host.allowNavigation || m_host.allowNavigation({url, navigationType(type), isMainFrame});
    });
    m_page->setNewWindowHook([this](const QUrl &url) {
        if (m_host.openNewWindow)
            m_host.openNewWindow(url);
    });
    m_view->setPage(m_page);
    QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, [this](bool ok) {
        if (m_host.loadFinished)
            m_host.loadFinished(ok);
    });
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, m_view, [this](const QWebEngineLoadingInfo &info) {
        // An aborted load is not a failure to the host: code -3 stops here, while loadFinished is
        // still forwarded by its own connection.
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kEngineAborted)
            return;
        // The domain tells what the code means: 404 in the HTTP domain is a server's answer and
        // becomes httpStatus, and failures from other domains become network.
        const bool http = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        if (m_host.loadFailed)
            m_host.loadFailed({http ? WebShell::LoadFailure::Kind::httpStatus : WebShell::LoadFailure::Kind::network,
                               info.errorCode(), info.errorString()});
    });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_view, [this] {
        if (m_host.renderProcessTerminated)
            m_host.renderProcessTerminated();
    });
    // Even before names are registered, a page finds an empty messageHandlers object;
    // window.Android is left undefined while there are no methods.
    setBridgeNames({}, {});
}

WebEngineShell::~WebEngineShell() {
    // The page goes before the view that shows it and the profile it belongs to.
    delete m_page;
    // The view is the QObject parent of the channel and of an ephemeral profile, so both go with
    // it.
    delete m_view;
}

QWidget *WebEngineShell::widget() const {
    return m_view;
}

QWebEngineView *WebEngineShell::view() const {
    return m_view;
}

QWebEnginePage *WebEngineShell::page() const {
    return m_page;
}

// Swaps the whole shim for one with the new names. It is injected at document creation, so a page
// already loaded keeps its old names until the next load.
void WebEngineShell::setBridgeNames(const QStringList &handlers, const QStringList &methods) {
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &s : scripts.find(kShimName))
        scripts.remove(s);
    QWebEngineScript shim;
    shim.setName(kShimName);
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(false);
    shim.setSourceCode(shimSource(m_token, handlers, methods));
    scripts.insert(shim);
}

// The counter never goes back, so names stay unique even after removeAllUserScripts(): the first
// script is velqo-user-script-1. Running in the main world lets a script use the page's globals
// and the shim's handlers.
void WebEngineShell::addUserScript(const QString &source, WebShell::InjectionTime time, bool mainFrameOnly) {
    QWebEngineScript script;
    script.setName(QStringLiteral("velqo-user-script-%1").arg(++m_userScriptCount));
    script.setInjectionPoint(time == WebShell::InjectionTime::documentCreation ? QWebEngineScript::DocumentCreation
                                                                               : QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(!mainFrameOnly);
    script.setSourceCode(source);
    m_page->scripts().insert(script);
}

void WebEngineShell::removeAllUserScripts() {
    QWebEngineScriptCollection &scripts = m_page->scripts();
    // toList() returns a separate list, so removing from the collection does not upset the loop.
    for (const QWebEngineScript &s : scripts.toList())
        if (s.name() != kShimName)
            scripts.remove(s);
}

// Runs in the page's own world, so the script sees the page's variables. The result arrives later
// through callback, not before this returns.
void WebEngineShell::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> callback) {
    m_page->runJavaScript(script, QWebEngineScript::MainWorld, std::move(callback));
}

void WebEngineShell::load(const QUrl &url) {
    m_view->load(url);
}

void WebEngineShell::stop() {
    m_view->stop();
}

void WebEngineShell::setHtml(const QString &html, const QUrl &baseUrl) {
    m_view->setHtml(html, baseUrl);
}

QUrl WebEngineShell::url() const {
    return m_view->url();
}
