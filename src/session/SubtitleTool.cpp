/*
 * Keeps one WebSocket to the share server open, replacing it with a new socket on every attempt.
 * The open function wires the socket and arms the handshake timer; success resets the attempt
 * count, while an error, a disconnect or a timeout leads to ended, which discards the socket and
 * schedules open again. Since m_socket names the only socket that counts, handlers compare the
 * sender with it and ignore signals from others.
 */
#include "session/SubtitleTool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrl>
#include <QWebSocket>

#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"

SubtitleTool &SubtitleTool::shared() {
    // The instance is never deleted, so its socket and timers are not torn down during static
    // destruction, when the Qt application object may already be gone.
    static SubtitleTool *instance = new SubtitleTool;
    return *instance;
}

SubtitleTool::SubtitleTool(QObject *parent)
    : QObject(parent) {
    m_handshakeTimer.setSingleShot(true);
    // A coarse timer may be off by 5 percent, which is up to 250 ms on the 5000 ms handshake
    // limit.
    m_handshakeTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_handshakeTimer, &QTimer::timeout, this, &SubtitleTool::onHandshakeTimeout);
    m_reconnectTimer.setSingleShot(true);
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, &SubtitleTool::open);
}

SubtitleTool::~SubtitleTool() {
    if (m_socket) {
        // Signals are cut before the abort, which can emit disconnected at once and would
        // otherwise call into an object being destroyed.
        m_socket->disconnect(this);
        m_socket->abort();
        delete m_socket;
    }
}

void SubtitleTool::connect() {
    if (m_state == State::connecting || m_state == State::connected)
        return;
    // A pending retry must be cancelled here, or it would fire later and replace the socket opened
    // now.
    m_reconnectTimer.stop();
    open();
}

void SubtitleTool::open() {
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // Deletion waits for the event loop, because the old socket may still be further up the
        // call stack.
        m_socket->deleteLater();
    }
    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket = socket;
    QObject::connect(socket, &QWebSocket::connected, this, &SubtitleTool::onConnected);
    QObject::connect(socket, &QWebSocket::disconnected, this, &SubtitleTool::onDisconnected);
    QObject::connect(socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
                     &SubtitleTool::onError);
    QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) {
        logPrint(QStringLiteral("长连接返回信息-") + text);
        if (translateSubject)
            translateSubject(text);
    });
    QObject::connect(socket, &QWebSocket::binaryMessageReceived, this, [](const QByteArray &data) {
        logPrint(QStringLiteral("长连接返回数据") + QString::number(data.size()));
    });
    setState(State::connecting);
    QNetworkRequest request{QUrl(AppConfig::liveShareWs())};
    request.setTransferTimeout(kRequestTimeoutMs);
    // Armed before the socket opens, so that a failure reported from within open finds the timer
    // running and ended can stop it.
    m_handshakeTimer.start(kRequestTimeoutMs);
    socket->open(request);
}

void SubtitleTool::onConnected() {
    m_handshakeTimer.stop();
    m_attempt = 0;
    logPrint(QStringLiteral("长连接已经建立"));
    setState(State::connected);
    if (socketisConnectedRelay)
        socketisConnectedRelay(true);
}

void SubtitleTool::onDisconnected() {
    auto *socket = qobject_cast<QWebSocket *>(sender());
    if (!socket || socket != m_socket)
        return;
    // A failed handshake reports the disconnect before the error: let the error speak first.
    QPointer<QWebSocket> guard(socket);
    // By the time this runs, onError may have ended the same socket: m_socket is then null or a
    // newer socket, and the comparison fails. This keeps one broken connection from counting as
    // two attempts.
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard || guard != m_socket || m_state == State::reconnecting)
            return;
        logPrint(QStringLiteral("长连接断开"));
        logPrint(QStringLiteral("websocket is disconnected: %1 with code: %2")
                     .arg(guard->closeReason())
                     .arg(int(guard->closeCode())));
        ended(guard);
    });
}

void SubtitleTool::onError(QAbstractSocket::SocketError) {
    auto *socket = qobject_cast<QWebSocket *>(sender());
    if (!socket || socket != m_socket || m_state == State::reconnecting)
        return;
    logPrint(QStringLiteral("长连接返回错误-") + socket->errorString());
    ended(socket);
}

void SubtitleTool::onHandshakeTimeout() {
    if (!m_socket || m_state != State::connecting)
        return;
    logPrint(QStringLiteral("长连接返回错误-") + QStringLiteral("连接超时"));
    ended(m_socket);
}

// Common end of a failed or closed connection. The delay is taken before the count goes up, so the
// first failure waits for attempt 0 (1000 ms by default) and the second for attempt 1 (2000 ms).
// The relay is told last, when the retry is already scheduled, so a handler that calls connect
// cancels that retry and opens at once.
void SubtitleTool::ended(QWebSocket *socket) {
    m_handshakeTimer.stop();
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_socket = nullptr;
    const int delay = reconnectDelayMs(m_attempt);
    ++m_attempt;
    setState(State::reconnecting);
    m_reconnectTimer.start(delay);
    logPrint(QStringLiteral("长连接将在 %1 毫秒后重连").arg(delay));
    if (socketisConnectedRelay)
        socketisConnectedRelay(false);
}

// True means the frame was handed to the socket, not that the server has received it.
bool SubtitleTool::write(const QString &frame) {
    if (m_state != State::connected || !m_socket)
        return false;
    m_socket->sendTextMessage(frame);
    logPrint(QStringLiteral("弹幕写入数据") + frame);
    return true;
}

int SubtitleTool::reconnectDelayMs(int attempt) const {
    qint64 delay = m_firstDelayMs;
    // With the defaults, attempt 4 gives 16000 ms, and attempt 5 reaches 32000 and is cut to
    // 30000. Doubling stops once the maximum is reached, so a large attempt count cannot overflow
    // the delay.
    for (int i = 0; i < attempt && delay < m_maxDelayMs; ++i)
        delay *= 2;
    return int(std::min<qint64>(delay, m_maxDelayMs));
}

void SubtitleTool::setReconnectDelays(int firstMs, int maxMs) {
    // A first delay of 0 would stay 0 however often it doubled, so it is raised to 1; the maximum
    // is then raised to at least the first.
    m_firstDelayMs = std::max(firstMs, 1);
    m_maxDelayMs = std::max(maxMs, m_firstDelayMs);
}

void SubtitleTool::setState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

QString SubtitleTool::liveShareFrame(const QString &userId, bool isSentence, const QString &originalText,
                                     const QString &translatedText) {
    // QJsonObject keeps its keys sorted, so the text begins with isSentence whatever the order
    // written here.
    const QJsonObject frame{{QStringLiteral("shareId"), userId},
                            {QStringLiteral("isSentence"), isSentence},
                            {QStringLiteral("originalText"), originalText},
                            {QStringLiteral("translatedText"), translatedText},
                            {QStringLiteral("sendTo"), userId}};
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}
