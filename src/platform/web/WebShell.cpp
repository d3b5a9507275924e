#include "platform/web/WebShell.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

// The object the page's channel talks to.
class WebShellBridge : public QObject {
    Q_OBJECT
public:
    explicit WebShellBridge(WebShell *shell)
        : QObject(shell)
        , m_shell(shell) {}

public Q_SLOTS:
    void postMessage(const QString &name, const QString &bodyJson) {
        // The body travels as JSON text so objects, texts and numbers keep their kind.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + bodyJson.toUtf8() + "]");
        m_shell->deliver(name, doc.isArray() ? doc.array().at(0) : QJsonValue());
    }

private:
    WebShell *m_shell;
};

namespace {
QString shimScript() {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    QString js;
    if (f.open(QIODevice::ReadOnly))
        js = QString::fromUtf8(f.readAll());
    js += QStringLiteral(R"JS(
(function () {
    if (window.top !== window) return;
    var queue = [];
    var bridge = null;
    function send(name, body) {
        var text;
        try { text = JSON.stringify(body === undefined ? null : body); } catch (e) { text = 'null'; }
        if (bridge) bridge.postMessage(String(name), text); else queue.push([String(name), text]);
    }
    window.webkit = window.webkit || {};
    window.webkit.messageHandlers = new Proxy({}, {
        get: function (target, name) { return { postMessage: function (body) { send(name, body); } }; }
    });
    new QWebChannel(qt.webChannelTransport, function (channel) {
        bridge = channel.objects.velqoBridge;
        queue.forEach(function (m) { bridge.postMessage(m[0], m[1]); });
        queue = [];
    });
})();
)JS");
    return js;
}
} // namespace

WebShell::WebShell(QWidget *parent)
    : QWidget(parent)
    , m_profile(new QWebEngineProfile(this))
    , m_page(new QWebEnginePage(m_profile, this))
    , m_view(new QWebEngineView(this))
    , m_channel(new QWebChannel(this))
    , m_bridge(new WebShellBridge(this)) {
    m_view->setPage(m_page);
    m_channel->registerObject(QStringLiteral("velqoBridge"), m_bridge);
    m_page->setWebChannel(m_channel, QWebEngineScript::MainWorld);

    QWebEngineScript shim;
    shim.setName(QStringLiteral("velqo-shim"));
    shim.setInjectionPoint(QWebEngineScript::DocumentCreation);
    shim.setWorldId(QWebEngineScript::MainWorld);
    shim.setRunsOnSubFrames(false);
    shim.setSourceCode(shimScript());
    m_page->scripts().insert(shim);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebShell::loadFinished);
}

WebShell::~WebShell() {
    // The page must go before its profile.
    m_view->setPage(nullptr);
    delete m_page;
}

void WebShell::addScriptMessageHandler(const QString &name, MessageHandler handler) {
    m_handlers.insert(name, std::move(handler));
}

void WebShell::load(const QUrl &url) {
    m_page->load(url);
}

void WebShell::setHtml(const QString &html, const QUrl &baseUrl) {
    m_page->setHtml(html, baseUrl);
}

QUrl WebShell::url() const {
    return m_page->url();
}

void WebShell::evaluateJavaScript(const QString &script,
                                  std::function<void(const QVariant &, const QString &)> done) {
    // Errors are caught in the page so the caller learns of them.
    const QString wrapped =
        QStringLiteral(
            "(function(){try{%1;return {ok:true};}catch(e){return {ok:false,error:String(e)};}})()")
            .arg(script);
    m_page->runJavaScript(wrapped, QWebEngineScript::MainWorld, [done](const QVariant &r) {
        if (!done)
            return;
        const QVariantMap m = r.toMap();
        if (m.value(QStringLiteral("ok")).toBool())
            done(QVariant(), QString());
        else
            done(QVariant(), m.value(QStringLiteral("error")).toString());
    });
}

void WebShell::deliver(const QString &name, const QJsonValue &body) {
    const auto it = m_handlers.constFind(name);
    if (it != m_handlers.constEnd() && it.value())
        it.value()(body);
}

#include "WebShell.moc"
