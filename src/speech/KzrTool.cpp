/*
 * Runs one WebSocket connection at a time, from connect() to closeSocket(). Audio passes from
 * write() to sendChunk() on the object's thread, and waits in m_pending until onConnected() sends
 * it. A close, an error or a handshake timeout ends in reportEnded(), which sets m_ended so that
 * the same connection is not reported twice. An ended socket still occupies m_socket, so the owner
 * has to call closeSocket() before connect() can open another.
 */
#include "speech/KzrTool.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "speech/ServiceUrl.h"

namespace {
// Chunks kept while the connection opens: as many as the handshake may last (20 ms each).
constexpr int kMaxPendingChunks = KzrTool::kHandshakeTimeoutMs / 20;
// A closed socket that never confirms the closure is dropped after this long.
constexpr int kCloseGraceMs = 5000;

// The encoded form is plain ASCII, so Latin-1 loses nothing: "a+b&c" becomes "a%2Bb%26c".
QString encoded(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

KzrTool &KzrTool::shared() {
    // Created once, on whichever thread asks first, then moved to the application's thread; the
    // handshake timer is a child and moves along.
    static KzrTool *tool = [] {
        auto *t = new KzrTool;
        if (QCoreApplication::instance())
            t->moveToThread(QCoreApplication::instance()->thread());
        return t;
    }();
    return *tool;
}

KzrTool::KzrTool(QObject *parent)
    : QObject(parent)
    , m_handshakeTimer(new QTimer(this)) {
    m_handshakeTimer->setSingleShot(true);
    m_handshakeTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire 5 % early
    m_handshakeTimer->setInterval(kHandshakeTimeoutMs);
    QObject::connect(m_handshakeTimer, &QTimer::timeout, this, &KzrTool::onHandshakeTimeout);
}

KzrTool::~KzrTool() {
    closeSocket();
}

QUrl KzrTool::address(const QString &key, const QString &type, const QString &totype) {
    // Every value fully percent-encoded, so that no "+", "&" or "%" in a key changes its meaning.
    QUrl url = ServiceUrl::fromHost(AppConfig::asrHost(), QStringLiteral("wss"), QStringLiteral("/myasr"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("key"), encoded(key));
    query.addQueryItem(QStringLiteral("type"), encoded(type));
    query.addQueryItem(QStringLiteral("totype"), encoded(totype));
    url.setQuery(query);
    return url;
}

void KzrTool::connect(const QString &key, const QString &type, const QString &totype) {
    if (m_socket)
        return;
    // m_ended is still true after a connection that failed, and sendChunk() and the event handlers
    // would then ignore the new one.
    m_ended = false;
    m_pending.clear();
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    QObject::connect(socket, &QWebSocket::connected, this, &KzrTool::onConnected);
    QObject::connect(socket, &QWebSocket::disconnected, this, &KzrTool::onDisconnected);
    QObject::connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                     &KzrTool::onError);
    // With this as the context object, the QObject::disconnect in closeSocket() cuts off the
    // lambdas as well.
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        logPrint(QStringLiteral("长连接返回信息-") + text);
        if (translateSubject)
            translateSubject(text);
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [](const QByteArray &data) {
        logPrint(QStringLiteral("长连接返回数据%1").arg(data.size()));
    });
    // The limit counts from here, so it covers name lookup, TCP and TLS as well as the WebSocket
    // upgrade.
    m_handshakeTimer->start();
    socket->open(address(key, type, totype));
}

void KzrTool::write(const QByteArray &chunk) {
    // A socket may only be used on its own thread. The queued chunk is checked against the socket
    // present when it is delivered, not when write() was called.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, chunk] { sendChunk(chunk); }, Qt::QueuedConnection);
        return;
    }
    sendChunk(chunk);
}

void KzrTool::sendChunk(const QByteArray &chunk) {
    if (!m_socket || m_ended)
        return;
    // Until the socket is open, up to 5000 / 20 = 250 chunks wait; once that many are held, newer
    // ones are dropped and the oldest kept.
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->sendBinaryMessage(chunk);
    else if (m_pending.size() < kMaxPendingChunks)
        m_pending.append(chunk);
}

void KzrTool::closeSocket() {
    if (!m_socket)
        return;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    m_handshakeTimer->stop();
    m_pending.clear();
    // The owner is done with this connection: its closing events are nobody's business, and
    // must not reach a connection opened after it.
    QObject::disconnect(socket, nullptr, this, nullptr);
    // Without a parent the socket outlives this object, so the destructor does not cut the closing
    // handshake short.
    socket->setParent(nullptr);
    // An unconnected socket will not emit disconnected, so it is deleted directly.
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is the timer's context: once it is deleted, this no longer fires. If abort()
    // emits disconnected, deleteLater() is called twice, which Qt allows.
    QTimer::singleShot(kCloseGraceMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    socket->close(QWebSocketProtocol::CloseCodeNormal);
}

void KzrTool::onConnected() {
    m_handshakeTimer->stop();
    logPrint(QStringLiteral("长连接已经建立"));
    // The owner hears of the connection before the waiting chunks go out. If it calls
    // closeSocket() here, m_pending is emptied and nothing is sent.
    if (socketisConnectedRelay)
        socketisConnectedRelay(true);
    // Taken out first, because sendChunk() may append to m_pending while the loop runs.
    const QList<QByteArray> pending = std::exchange(m_pending, {});
    for (const QByteArray &chunk : pending)
        sendChunk(chunk);
}

void KzrTool::onDisconnected() {
    // A connection that fails reports its error right after this signal: let the error speak
    // for it, so that each ending is reported once.
    QPointer<QWebSocket> socket = m_socket;
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            // By now the socket may be deleted, replaced by a newer one, or already reported by
            // onError().
            if (!socket || socket != m_socket || m_ended)
                return;
            reportEnded(
                {QStringLiteral("长连接断开"), QStringLiteral("websocket is disconnected: %1 with code: %2")
                                                   .arg(socket->closeReason())
                                                   .arg(int(socket->closeCode()))});
        },
        Qt::QueuedConnection);
}

void KzrTool::onError(QAbstractSocket::SocketError) {
    if (m_ended || !m_socket)
        return;
    reportEnded({QStringLiteral("长连接返回错误-") + m_socket->errorString()});
}

void KzrTool::onHandshakeTimeout() {
    if (m_ended || !m_socket)
        return;
    reportEnded({QStringLiteral("长连接返回错误-The opening handshake timed out")});
    QObject::disconnect(m_socket, nullptr, this, nullptr);
    m_socket->abort();
}

// m_ended is set before the callback runs, so later events of this socket find the ending already
// reported.
void KzrTool::reportEnded(const QStringList &logLines) {
    m_ended = true;
    m_handshakeTimer->stop();
    m_pending.clear();
    for (const QString &line : logLines)
        logPrint(line);
    if (socketisConnectedRelay)
        socketisConnectedRelay(false);
}
