#include "platform/web/WebShell.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <unistd.h>

#include "platform/log/LogPrint.h"
#include "platform/web/WebShellBridge.h"
#include "platform/web/WebShellPage.h"

namespace {

const QString kShimName = QStringLiteral("velqo-bridge-shim");
// The engine's code for a load that was given up (stopped, or refused by a navigation decision).
constexpr int kEngineAborted = -3;
const QString kBridgeObject = QStringLiteral("velqoBridge");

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

QString jsonList(const QStringList &names) {
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact));
}

// The shim: defines window.webkit.messageHandlers and window.Android for the registered
// names, queues posts until the channel is up and passes them on with the main frame's token.
// The channel's client lives inside the closure, out of the page's reach.
QString shimSource(const QString &token, const QStringList &handlers, const QStringList &methods) {
    static const QString channel = qwebchannelSource();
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
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    return WebShell::NavigationType::other;
}

} // namespace

WebShell::WebShell(QWidget *parent, Storage storage)
    : QWidget(parent)
    , m_view(new QWebEngineView(this))
    , m_page(new WebShellPage(storage == Storage::ephemeral ? new QWebEngineProfile(this)
                                                           : QWebEngineProfile::defaultProfile(),
                              this))
    , m_channel(new QWebChannel(this))
    , m_token(randomToken()) {
    m_bridge = new WebShellBridge(
        m_token,
        [this](const QString &kind, const QString &name, const QString &json) { deliver(kind, name, json); },
        this);
    m_channel->registerObject(kBridgeObject, m_bridge);
    m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);
    m_page->setNavigationHook([this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        if (!m_decider)
            return true;
        return m_decider({url, navigationType(type), isMainFrame}) == NavigationPolicy::allow;
    });
    m_page->setNewWindowHook([this](const QUrl &url) {
        if (m_newWindowHandler)
            m_newWindowHandler(url);
        else
            openExternally(url);
    });
    m_view->setPage(m_page);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebShell::loadFinished);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || info.errorCode() == kEngineAborted)
            return;
        const bool http = info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
        Q_EMIT loadFailed({http ? LoadFailure::Kind::httpStatus : LoadFailure::Kind::network, info.errorCode(),
                           info.errorString()});
    });
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] { Q_EMIT renderProcessTerminated(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    installShim();
}

bool WebShell::prepareEngine() {
    if (::geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    logPrint(QStringLiteral("web: running as root, the web engine's sandbox is switched off"));
    return true;
}

WebShell::~WebShell() {
    // The page goes before the view that shows it and the profile it belongs to.
    delete m_page;
}

QWebEnginePage *WebShell::page() const {
    return m_page;
}

void WebShell::installShim() {
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &s : scripts.find(kShimName))
        scripts.remove(s);
    QWebEngineScript shim;
    shim.setName(kShimName);
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(false);
    shim.setSourceCode(shimSource(m_token, m_handlers.keys(), m_androidMethods.keys()));
    scripts.insert(shim);
}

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
    QWebEngineScript script;
    script.setName(QStringLiteral("velqo-user-script-%1").arg(++m_userScriptCount));
    script.setInjectionPoint(time == InjectionTime::documentCreation ? QWebEngineScript::DocumentCreation
                                                                     : QWebEngineScript::DocumentReady);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(!mainFrameOnly);
    script.setSourceCode(source);
    m_page->scripts().insert(script);
}

void WebShell::removeAllUserScripts() {
    QWebEngineScriptCollection &scripts = m_page->scripts();
    for (const QWebEngineScript &s : scripts.toList())
        if (s.name() != kShimName)
            scripts.remove(s);
}

void WebShell::evaluateJavaScript(const QString &script, ResultCallback callback) {
    QPointer<WebShell> self(this);
    m_page->runJavaScript(script, QWebEngineScript::MainWorld, [self, callback](const QVariant &result) {
        if (self && callback)
            callback(result);
    });
}

void WebShell::setNewWindowHandler(NewWindowHandler handler) {
    m_newWindowHandler = std::move(handler);
}

void WebShell::load(const QUrl &url) {
    m_view->load(url);
}

void WebShell::stop() {
    m_view->stop();
}

void WebShell::setHtml(const QString &html, const QUrl &baseUrl) {
    m_view->setHtml(html, baseUrl);
}

QUrl WebShell::url() const {
    return m_view->url();
}

void WebShell::deliver(const QString &kind, const QString &name, const QString &json) {
    const bool android = kind == QLatin1String("android");
    const auto &table = android ? m_androidMethods : m_handlers;
    const auto it = table.constFind(name);
    if (it == table.constEnd() || !it.value())
        return;
    WebScriptMessage message;
    message.kind = android ? WebScriptMessage::Kind::android : WebScriptMessage::Kind::messageHandler;
    message.name = name;
    // Wrapped so that plain values (texts, numbers) parse as well as objects.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + json.toUtf8() + "]");
    message.body = doc.isArray() && !doc.array().isEmpty() ? doc.array().first() : QJsonValue();
    message.pageUrl = url();
    const MessageHandler handler = it.value();
    handler(message);
}

bool WebShell::isExternallyOpenable(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool WebShell::openExternally(const QUrl &url) {
    if (!isExternallyOpenable(url)) {
        logPrint(QStringLiteral("web: refused to open %1 outside the application").arg(url.scheme()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}
