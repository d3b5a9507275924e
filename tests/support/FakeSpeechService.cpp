/*
 * Runs a local server that accepts recognition WebSockets and synthesis requests on one TCP port.
 * Each new socket is peeked at until its HTTP head is complete; an upgrade request is then refused
 * or handed to the WebSocket server, and anything else is treated as a synthesis call. Accepted
 * WebSockets are numbered in order of arrival, and that number is how the rest of the class refers
 * to them. Their messages go through record(), which splits and checks them, stores them and
 * remembers the request id that later scripted answers reuse by default.
 */
#include "support/FakeSpeechService.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>
#include <QWebSocket>
#include <QtEndian>

namespace {

// The parsed start of an HTTP request. headerEnd stays -1 while the blank line has not arrived,
// which tells the caller to wait for more bytes.
struct HttpHead {
    QByteArray method;
    QByteArray target;
    QHash<QString, QString> headers;
    qsizetype headerEnd = -1; // bytes up to and including the blank line
};

// Works on whatever has arrived so far and consumes nothing. For "GET /a HTTP/1.1", CRLF, "Host:
// x" and the blank line, the end is found at 24 and headerEnd becomes 28, the offset of the first
// body byte.
HttpHead parseHead(const QByteArray &data) {
    HttpHead head;
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return head;
    head.headerEnd = end + 4;
    // Splitting at LF leaves a CR on the lines, which the trimming below removes.
    const QList<QByteArray> lines = data.left(end).split('\n');
    // value() gives an empty array for a missing part, so a malformed request line yields an empty
    // method or target instead of an out-of-range access.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    head.method = first.value(0);
    head.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a name before the colon are skipped. Names are stored in lower case, so
        // lookups must use lower case too, and a repeated header keeps its last value.
        if (colon > 0)
            head.headers.insert(QString::fromLatin1(lines[i].left(colon)).trimmed().toLower(),
                                QString::fromUtf8(lines[i].mid(colon + 1)).trimmed());
    }
    return head;
}

// Finds a header in a message block whatever the case of its name. The first match wins, and only
// the first colon splits the line, so a timestamp keeps its own colons. An absent header and an
// empty one both come back as an empty string.
QString headerValue(const QByteArray &block, const char *name) {
    for (const QByteArray &line : block.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.mid(colon + 1)).trimmed();
    }
    return QString();
}

// The header block's own rules: lines "Name: value" each ending in CRLF, with Path, a 32-digit
// upper-case hex X-RequestId and an ISO X-Timestamp with milliseconds.
QString headerProblems(const QByteArray &block) {
    // Returns the first problem found as text, or an empty string when the block is well formed.
    if (!block.endsWith("\r\n"))
        return QStringLiteral("header block does not end with CRLF");
    // Dropping the final CRLF keeps split() from yielding an empty last line, which would count as
    // malformed. The last line therefore has no CR left, which is why the loop excuses it by
    // comparing addresses.
    const QList<QByteArray> lines = block.chopped(2).split('\n');
    for (const QByteArray &line : lines) {
        if (!line.endsWith('\r') && &line != &lines.last())
            return QStringLiteral("header line without CRLF: ") + QString::fromUtf8(line);
        // Demands exactly one space after the colon and a value that starts with a visible
        // character. This is stricter than headerValue(), which would accept "Path:x".
        static const QRegularExpression shape(QStringLiteral("^[A-Za-z-]+: \\S.*$"));
        const QString text = QString::fromUtf8(line.endsWith('\r') ? line.chopped(1) : line);
        if (!shape.match(text).hasMatch())
            return QStringLiteral("malformed header line: ") + text;
    }
    static const QRegularExpression id(QStringLiteral("^[0-9A-F]{32}$"));
    static const QRegularExpression ts(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"));
    if (headerValue(block, "Path").isEmpty())
        return QStringLiteral("no Path");
    if (!id.match(headerValue(block, "X-RequestId")).hasMatch())
        return QStringLiteral("bad X-RequestId");
    if (!ts.match(headerValue(block, "X-Timestamp")).hasMatch())
        return QStringLiteral("bad X-Timestamp");
    return QString();
}

} // namespace

QJsonObject FakeSpeechService::Message::json() const {
    return QJsonDocument::fromJson(body).object();
}

FakeSpeechService::FakeSpeechService(QObject *parent)
    : QObject(parent)
    , m_ws(QStringLiteral("FakeSpeechService"), QWebSocketServer::NonSecureMode) {
    // Port 0 lets the system pick a free port, so several instances can run side by side. Only
    // m_tcp listens; m_ws gets its sockets through handleConnection().
    m_tcp.listen(QHostAddress::LocalHost, 0);
    connect(&m_tcp, &QTcpServer::newConnection, this, &FakeSpeechService::onNewTcpConnection);
    connect(&m_ws, &QWebSocketServer::newConnection, this, &FakeSpeechService::onNewWebSocket);
}

FakeSpeechService::~FakeSpeechService() {
    // abort() drops the connection without a closing handshake. The QPointer is null for sockets
    // that have already been deleted.
    for (const QPointer<QWebSocket> &c : std::as_const(m_connections)) {
        if (c)
            c->abort();
    }
}

quint16 FakeSpeechService::port() const {
    return m_tcp.serverPort();
}

// Changes the environment of the whole process, and the destructor does not undo it. Call it
// before the client reads these variables.
void FakeSpeechService::useForSpeech() const {
    qputenv("VELQO_SPEECH_STT_BASE", QByteArray("ws://127.0.0.1:") + QByteArray::number(port()));
    qputenv("VELQO_SPEECH_TTS_BASE", QByteArray("http://127.0.0.1:") + QByteArray::number(port()));
}

void FakeSpeechService::refuseHandshakes(int status, int count) {
    m_refuseStatus = status;
    m_refuseCount = count;
}

void FakeSpeechService::onNewTcpConnection() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *socket = m_tcp.nextPendingConnection())
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onTcpReadyRead(socket); });
}

// Runs again whenever more bytes arrive and parses from the start each time, until the request is
// complete.
void FakeSpeechService::onTcpReadyRead(QTcpSocket *socket) {
    // Peeking leaves the bytes in the socket, because the WebSocket server has to read the
    // handshake itself.
    const QByteArray data = socket->peek(socket->bytesAvailable());
    const HttpHead head = parseHead(data);
    if (head.headerEnd < 0)
        return;
    const QUrl target(QString::fromUtf8(head.target));

    if (head.headers.value(QStringLiteral("upgrade"))
            .compare(QLatin1String("websocket"), Qt::CaseInsensitive) == 0) {
        // From here the socket carries WebSocket traffic. Left connected, this handler would go on
        // trying to read frames as HTTP.
        disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
        Handshake h{target.path(), QUrlQuery(target), head.headers, 0};
        // Zero accepts, a positive count is used up one by one, and a negative count never
        // changes. With a count of 2, two handshakes are refused and the third is accepted.
        if (m_refuseCount != 0) {
            if (m_refuseCount > 0)
                --m_refuseCount;
            h.refusedWith = m_refuseStatus;
            // Refused handshakes are listed as well, so a position in m_handshakes need not equal
            // a connection number.
            m_handshakes.append(h);
            socket->readAll();
            socket->write("HTTP/1.1 " + QByteArray::number(m_refuseStatus) +
                          " Refused\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            // Closes only after the queued reply has been written. The socket then deletes itself
            // on the disconnected signal.
            socket->disconnectFromHost();
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            Q_EMIT handshakeReceived();
            return;
        }
        m_handshakes.append(h);
        m_ws.handleConnection(socket); // it reads the handshake itself
        Q_EMIT handshakeReceived();
        return;
    }

    // The synthesis call: wait for the whole body.
    const qsizetype length = head.headers.value(QStringLiteral("content-length")).toLongLong();
    if (data.size() < head.headerEnd + length)
        return;
    // The bytes are consumed only now that everything is here. Reading the head first leaves the
    // socket at the body for the next read.
    socket->read(head.headerEnd);
    m_synthesis.append({target.path(), head.headers, socket->read(length)});
    // The request is already recorded and the socket stays open, so the client sees a server that
    // accepts the call and stays silent.
    if (m_synthHangs)
        return;
    socket->write("HTTP/1.1 " + QByteArray::number(m_synthStatus) +
                  " Reply\r\nContent-Type: " + (m_synthStatus == 200 ? "audio/basic" : "text/plain") +
                  "\r\nContent-Length: " + QByteArray::number(m_synthBody.size()) +
                  "\r\nConnection: close\r\n\r\n" + m_synthBody);
    socket->disconnectFromHost();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

// Takes over each accepted WebSocket and routes its messages to record() under a fixed number.
void FakeSpeechService::onNewWebSocket() {
    while (QWebSocket *ws = m_ws.nextPendingConnection()) {
        ws->setParent(this);
        // Entries are not removed when a connection closes, so the number stays valid and later
        // connections do not shift.
        const int index = m_connections.size();
        m_connections.append(ws);
        connect(ws, &QWebSocket::textMessageReceived, this,
                [this, index](const QString &text) { record(index, false, text.toUtf8()); });
        connect(ws, &QWebSocket::binaryMessageReceived, this,
                [this, index](const QByteArray &data) { record(index, true, data); });
    }
}

// Splits a text message at its first blank line. With "Path: a" as the only header, the split is
// at 7, the headers take 9 bytes including their CRLF, and the body starts at 11.
void FakeSpeechService::checkText(Message &m) {
    const qsizetype split = m.raw.indexOf("\r\n\r\n");
    if (split < 0) {
        m.framingError = QStringLiteral("no blank line after the headers");
        return;
    }
    // Keeps the last header line's CRLF, which headerProblems() insists on.
    m.headers = m.raw.left(split + 2);
    m.body = m.raw.mid(split + 4);
    m.framingError = headerProblems(m.headers);
    // The body is parsed only when the headers are in order and the type is exactly
    // application/json. Other types, including one with a charset added, are not parsed.
    if (m.framingError.isEmpty() &&
        headerValue(m.headers, "Content-Type") == QLatin1String("application/json")) {
        QJsonParseError e;
        QJsonDocument::fromJson(m.body, &e);
        if (e.error != QJsonParseError::NoError)
            m.framingError = QStringLiteral("body is not JSON");
    }
}

// A binary message is a two-byte big-endian header length, the header block, then the payload. A
// prefix of 00 5A means 90 header bytes at offsets 2 to 91, with the payload from 92.
void FakeSpeechService::checkBinary(Message &m) {
    if (m.raw.size() < 2) {
        m.framingError = QStringLiteral("shorter than the length prefix");
        return;
    }
    const quint16 length = qFromBigEndian<quint16>(m.raw.constData());
    // Checked before slicing. On this early return headers and body stay empty, so record() finds
    // no path or request id.
    if (length > 8192 || m.raw.size() < 2 + length) {
        m.framingError = QStringLiteral("header length out of range");
        return;
    }
    m.headers = m.raw.mid(2, length);
    m.body = m.raw.mid(2 + length);
    m.framingError = headerProblems(m.headers);
    // The limit covers the payload alone, not the prefix or the headers. An empty payload passes,
    // as it marks the end of the audio.
    if (m.framingError.isEmpty() && m.body.size() > 8192)
        m.framingError = QStringLiteral("payload larger than 8192 bytes");
}

// Handles every message in a fixed order: split and check, store, call the test's handler, answer
// the end of audio, then emit the signal. A message with a framing error is stored too, with the
// error in its field.
void FakeSpeechService::record(int connection, bool binary, const QByteArray &raw) {
    Message m;
    m.connection = connection;
    m.binary = binary;
    m.raw = raw;
    m.receivedAtMs = QDeadlineTimer::current().deadline();
    if (binary)
        checkBinary(m);
    else
        checkText(m);
    m.path = headerValue(m.headers, "Path");
    m.requestId = headerValue(m.headers, "X-RequestId");
    m.contentType = headerValue(m.headers, "Content-Type");
    // Text and binary messages both update the id. One without an id leaves the previous value in
    // place, so default answers still go to the last known turn.
    if (!m.requestId.isEmpty())
        m_requestIds.insert(connection, m.requestId);
    // Stored first, so a handler that looks at messages() already finds this one. The handler gets
    // the local copy, which stays valid even if it clears the list.
    m_messages.append(m);
    if (m_onMessage)
        m_onMessage(m);
    // Comes after the handler, so anything the handler sends goes out ahead of turn.end. The id is
    // taken from this message, not from whatever is current by then.
    if (m_answerEndOfAudio && m.isAudio() && m.body.isEmpty())
        sendTurnEnd(connection, m.requestId);
    Q_EMIT messageReceived();
}

QList<FakeSpeechService::Message> FakeSpeechService::messagesOn(int connection) const {
    QList<Message> out;
    for (const Message &m : m_messages) {
        if (m.connection == connection)
            out.append(m);
    }
    return out;
}

bool FakeSpeechService::isOpen(int connection) const {
    // An unknown number gives a null pointer here, so it reads as not open, just like a deleted
    // socket.
    const QPointer<QWebSocket> ws = m_connections.value(connection);
    return ws && ws->state() == QAbstractSocket::ConnectedState;
}

bool FakeSpeechService::allSent(int connection) const {
    const QPointer<QWebSocket> ws = m_connections.value(connection);
    // False for a connection that is gone, so waiting for this after the socket was deleted will
    // not succeed.
    return ws && ws->bytesToWrite() == 0;
}

QString FakeSpeechService::currentRequestId(int connection) const {
    return m_requestIds.value(connection);
}

// Puts the headers and body into one text message. If the connection no longer exists, the message
// is silently dropped.
void FakeSpeechService::send(int connection, const QString &path, const QByteArray &body,
                             const QString &requestId) {
    const QPointer<QWebSocket> ws = m_connections.value(connection);
    if (!ws)
        return;
    // An empty id means the last one seen on this connection, which is itself empty if the client
    // has not sent one yet.
    const QString id = requestId.isEmpty() ? currentRequestId(connection) : requestId;
    // Header names in another case and without the blank after the colon, as the service may send them.
    const QByteArray text = "x-requestid:" + id.toUtf8() + "\r\npath:" + path.toUtf8() +
                            "\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" + body;
    ws->sendTextMessage(QString::fromUtf8(text));
}

void FakeSpeechService::sendJson(int connection, const QString &path, const QJsonObject &body,
                                 const QString &requestId) {
    send(connection, path, QJsonDocument(body).toJson(QJsonDocument::Compact), requestId);
}

void FakeSpeechService::sendTurnStart(int connection) {
    sendJson(connection, QStringLiteral("turn.start"),
             QJsonObject{{"context", QJsonObject{{"serviceTag", "fake"}}}});
}

void FakeSpeechService::sendTurnEnd(int connection, const QString &requestId) {
    send(connection, QStringLiteral("turn.end"), QByteArray("{}"), requestId);
}

void FakeSpeechService::sendHypothesis(int connection, const QString &text) {
    sendJson(connection, QStringLiteral("speech.hypothesis"),
             QJsonObject{{"Text", text}, {"Offset", 1000000}, {"Duration", 5000000}});
}

void FakeSpeechService::sendPhrase(int connection, const QString &status, const QString &displayText) {
    QJsonObject o{{"RecognitionStatus", status}, {"Offset", 1000000}, {"Duration", 9000000}};
    // Null and empty differ here: the default QString() leaves the field out, while "" sends an
    // empty DisplayText.
    if (!displayText.isNull())
        o.insert("DisplayText", displayText);
    sendJson(connection, QStringLiteral("speech.phrase"), o);
}

// Returns the largest absolute sample, or 0 when there is no audio in the list.
int FakeSpeechService::loudestSample(const QList<Message> &messages) {
    int loudest = 0;
    for (const auto &m : messages) {
        if (!m.isAudio() || m.body.startsWith("RIFF"))
            continue;
        // Steps through whole 16-bit samples and ignores an odd last byte. Widening to int before
        // abs() matters for the lowest sample: bytes 00 80 are -32768 and give 32768, which a
        // qint16 cannot hold.
        for (qsizetype i = 0; i + 1 < m.body.size(); i += 2)
            loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(m.body.constData() + i))));
    }
    return loudest;
}

QJsonArray FakeSpeechService::translationList(const QMap<QString, QString> &translations) {
    QJsonArray list;
    // QMap iterates in key order, so the list is sorted by language whatever the order of
    // insertion: "de" comes before "zh".
    for (auto it = translations.cbegin(); it != translations.cend(); ++it)
        list.append(QJsonObject{{"Language", it.key()}, {"Text", it.value()}});
    return list;
}

void FakeSpeechService::sendTranslationHypothesis(int connection, const QString &text,
                                                  const QMap<QString, QString> &translations) {
    sendJson(connection, QStringLiteral("translation.hypothesis"),
             QJsonObject{{"Text", text},
                         {"Offset", 1000000},
                         {"Duration", 5000000},
                         {"Translation", QJsonObject{{"TranslationStatus", "Success"},
                                                     {"Translations", translationList(translations)}}}});
}

// RecognitionStatus stays "Success" whatever translationStatus says, so a test can play a
// recognized phrase whose translation failed.
void FakeSpeechService::sendTranslationPhrase(int connection, const QString &text,
                                              const QMap<QString, QString> &translations,
                                              const QString &translationStatus) {
    QJsonObject translation{{"TranslationStatus", translationStatus},
                            {"Translations", translationList(translations)}};
    // The reason is added only on failure. The translations list is sent either way, so pass an
    // empty map for a failure without texts.
    if (translationStatus != QLatin1String("Success"))
        translation.insert("FailureReason", "fake failure");
    sendJson(connection, QStringLiteral("translation.phrase"),
             QJsonObject{{"RecognitionStatus", "Success"},
                         {"Text", text},
                         {"Offset", 1000000},
                         {"Duration", 9000000},
                         {"Translation", translation}});
}

// An unsuitable code stops the whole test process through qFatal(), even if the connection is
// already gone.
void FakeSpeechService::close(int connection, int code, const QString &reason) {
    // Qt's enumeration holds only the codes up to 1015 (and no value above 1023 may be kept in
    // it); other codes need RawWebSocketServer.
    if (code < 1000 || code > QWebSocketProtocol::CloseCodeTlsHandshakeFailed)
        qFatal("FakeSpeechService::close: code %d does not fit QWebSocketProtocol::CloseCode", code);
    const QPointer<QWebSocket> ws = m_connections.value(connection);
    if (ws)
        ws->close(QWebSocketProtocol::CloseCode(code), reason);
}

// The reply is put together when a request has fully arrived, so set it before then. Only status
// 200 is labelled as audio; other statuses send the body as plain text.
void FakeSpeechService::setSynthesisReply(int status, const QByteArray &body) {
    m_synthStatus = status;
    m_synthBody = body;
}
