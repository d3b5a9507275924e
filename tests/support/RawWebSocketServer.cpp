/*
 * Accepts a client, answers its upgrade request and decodes its frames, while the test writes raw
 * bytes back. Everything runs on the event loop: onConnection() resets the state for the new
 * socket, onReadyRead() gathers bytes in m_in until the request is whole, and parseFrames() then
 * takes complete frames off the front. The static functions build frames and answers without
 * needing a connection, so a test can alter or cut them before calling write().
 */
#include "support/RawWebSocketServer.h"

#include <QCryptographicHash>
#include <QSslServer>
#include <QTcpSocket>
#include <QtEndian>

#include <sys/ioctl.h>
#include <sys/socket.h>

RawWebSocketServer::RawWebSocketServer(const std::optional<QSslConfiguration> &tls, QObject *parent,
                                       const QHostAddress &address)
    : QObject(parent)
    , m_tls(tls.has_value()) {
    // QSslServer is a QTcpServer, so the rest of the class handles both kinds alike.
    if (tls) {
        auto *server = new QSslServer;
        server->setSslConfiguration(*tls);
        m_server.reset(server);
    } else {
        m_server.reset(new QTcpServer);
    }
    // Port 0 lets the system choose a free port, which port() reports afterwards.
    m_server->listen(address, 0);
    // A TLS connection is pending only once its handshake is done.
    connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, this, &RawWebSocketServer::onConnection);
}

void RawWebSocketServer::onConnection() {
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // The old socket goes before the state is reset: abort() can emit disconnected at once,
        // while it is still m_socket, and the flag that sets must not survive into the new
        // connection.
        if (m_socket)
            m_socket->abort();
        m_socket = socket;
        m_request.clear();
        m_in.clear();
        m_upgraded = m_connectionGone = m_malformed = m_closeSent = false;
        m_bytesReceived = 0;
        m_frames.clear();
        m_messages.clear();
        m_fragments.clear();
        // A pause outlives the connection it was set on, as do the answer and the close setting.
        if (m_paused)
            socket->setReadBufferSize(1);
        // The comparison drops late signals from a socket that has been replaced.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            if (socket == m_socket)
                onReadyRead();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            if (socket == m_socket)
                m_connectionGone = true;
        });
        // Bytes that came in before readyRead was connected would otherwise wait for the next
        // arrival.
        if (socket->bytesAvailable() > 0)
            onReadyRead();
    }
}

// Aborted while the members still exist, since the disconnected handler uses them.
RawWebSocketServer::~RawWebSocketServer() {
    if (m_socket)
        m_socket->abort();
}

// The path is filled in last, so a percent escape in it, such as %20, is not taken for a
// placeholder.
QUrl RawWebSocketServer::url(const QString &pathAndQuery) const {
    return QUrl((m_tls ? QStringLiteral("wss://localhost:%1%2") : QStringLiteral("ws://127.0.0.1:%1%2"))
                    .arg(port())
                    .arg(pathAndQuery));
}

void RawWebSocketServer::limitReceiveBuffer(int bytes) {
    // Accepted sockets take the listening socket's receive buffer.
    ::setsockopt(int(m_server->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

// Leaves out what Qt has already buffered; over TLS the count is of encrypted bytes. 0 also stands
// for no connection.
int RawWebSocketServer::bytesWaitingInKernel() const {
    int n = 0;
    if (!m_socket || ::ioctl(int(m_socket->socketDescriptor()), FIONREAD, &n) != 0)
        return 0;
    return n;
}

void RawWebSocketServer::write(const QByteArray &bytes) {
    if (!m_socket)
        return;
    m_socket->write(bytes);
    m_socket->flush();
}

void RawWebSocketServer::sendClose(quint16 code, const QByteArray &reason) {
    // Set before writing, so that parseFrames() takes the client's close as the reply and does not
    // send a second one.
    m_closeSent = true;
    write(frame(Close, closePayload(code, reason)));
    if (closeCodeReceived() != 0 && m_socket) // the client's came first: the handshake is done
        m_socket->disconnectFromHost();
}

void RawWebSocketServer::pauseReading(bool paused) {
    m_paused = paused;
    if (!m_socket)
        return;
    // With a one-byte buffer Qt stops reading the socket once that byte is taken; the rest
    // stays in the kernel.
    m_socket->setReadBufferSize(paused ? 1 : 0);
    // Bytes already waiting may bring no new readyRead, so they are fetched here.
    if (!paused)
        onReadyRead();
}

void RawWebSocketServer::dropConnection() {
    if (m_socket)
        m_socket->disconnectFromHost();
}

namespace {
// The first matching line wins, and trimming removes the carriage return left by the split.
QByteArray headerOf(const QByteArray &request, const QByteArray &name) {
    for (const QByteArray &line : request.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}
} // namespace

QByteArray RawWebSocketServer::requestHeader(const QByteArray &name) const {
    return headerOf(m_request, name);
}

// A payload starting 03 E8 gives 1000. A close frame with fewer than two bytes gives 1005, the
// code RFC 6455 reserves for no status, which keeps it apart from 0.
int RawWebSocketServer::closeCodeReceived() const {
    for (const Frame &f : m_frames) {
        if (f.opcode == Close)
            return f.payload.size() >= 2 ? qFromBigEndian<quint16>(f.payload.constData()) : 1005;
    }
    return 0;
}

void RawWebSocketServer::onReadyRead() {
    if (m_paused || !m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    m_bytesReceived += bytes.size();
    m_in += bytes;
    if (!m_upgraded) {
        const qsizetype end = m_in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        // The request keeps its blank line. Anything after it stays in m_in, as a client's first
        // frame may arrive together with the request.
        m_request = m_in.left(end + 4);
        m_in.remove(0, end + 4);
        write(m_answer ? m_answer(m_request) : switchingProtocols(m_request));
        // Set whatever the answer said, even a refusal, so later bytes are read as frames.
        m_upgraded = true;
        Q_EMIT upgraded();
    }
    parseFrames();
}

// An incomplete frame stays in m_in untouched and is parsed again from its first byte when more
// arrives.
void RawWebSocketServer::parseFrames() {
    while (m_in.size() >= 2 && !m_malformed) {
        const auto *b = reinterpret_cast<const uchar *>(m_in.constData());
        Frame f;
        f.fin = b[0] & 0x80;
        f.opcode = b[0] & 0x0F;
        f.masked = b[1] & 0x80;
        quint64 length = b[1] & 0x7F;
        qsizetype at = 2;
        // 126 and 127 announce a longer length field. A 300-byte payload has 126 followed by 01
        // 2C, so the mask starts at byte 4 and the whole frame takes 4 + 4 + 300 = 308 bytes.
        if (length == 126) {
            if (m_in.size() < 4)
                return;
            length = qFromBigEndian<quint16>(b + 2);
            at = 4;
        } else if (length == 127) {
            if (m_in.size() < 10)
                return;
            length = qFromBigEndian<quint64>(b + 2);
            at = 10;
        }
        // A client must mask; and nothing a test sends comes near a gigabyte.
        if (!f.masked || length > (1u << 30)) {
            // Parsing stops until a new connection clears the flag.
            m_malformed = true;
            return;
        }
        // The limit above also keeps this sum from wrapping.
        if (quint64(m_in.size()) < at + 4 + length)
            return;
        const QByteArray mask = m_in.mid(at, 4);
        f.payload = m_in.mid(at + 4, qsizetype(length));
        for (qsizetype i = 0; i < f.payload.size(); ++i)
            f.payload[i] = char(f.payload[i] ^ mask[i % 4]);
        m_in.remove(0, at + 4 + qsizetype(length));

        // "Hel" without fin and a continuation "lo" with it make one message, "Hello". Control
        // frames may come between the two without disturbing m_fragments.
        if (f.opcode == Text || f.opcode == Binary || f.opcode == Continuation) {
            m_fragments += f.payload;
            if (f.fin) {
                m_messages << m_fragments;
                m_fragments.clear();
            }
        }
        // Must be worked out before the append, because closeCodeReceived() searches m_frames and
        // would find this very frame.
        const bool firstClose = f.opcode == Close && closeCodeReceived() == 0;
        m_frames << f;
        if (firstClose && (m_closeSent || m_answersClose)) {
            if (!m_closeSent) { // the same code back (none when it gave none)
                m_closeSent = true;
                write(frame(Close, f.payload.left(2)));
            }
            m_socket->disconnectFromHost();
        }
        Q_EMIT frameReceived();
    }
}

// Lengths up to 125 fit the second byte, up to 65535 take two more bytes, and larger ones eight.
QByteArray RawWebSocketServer::frameHeader(int opcode, quint64 length, bool fin) {
    QByteArray h;
    h += char((fin ? 0x80 : 0) | (opcode & 0x0F));
    if (length < 126) {
        h += char(length);
    } else if (length <= 0xFFFF) {
        h += char(126);
        char n[2];
        qToBigEndian<quint16>(quint16(length), n);
        h += QByteArray(n, 2);
    } else {
        h += char(127);
        char n[8];
        qToBigEndian<quint64>(length, n);
        h += QByteArray(n, 8);
    }
    return h;
}

QByteArray RawWebSocketServer::frame(int opcode, const QByteArray &payload, bool fin, quint8 rsv, bool masked) {
    QByteArray f = frameHeader(opcode, quint64(payload.size()), fin);
    // An rsv of 4 turns the first byte of a final text frame from 0x81 into 0xC1.
    f[0] = char(f[0] | ((rsv & 0x07) << 4));
    if (!masked)
        return f + payload;
    f[1] = char(f[1] | 0x80);
    // A fixed mask makes the bytes the same on every run.
    const QByteArray mask("\x12\x34\x56\x78", 4);
    QByteArray body = payload;
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(body[i] ^ mask[i % 4]);
    return f + mask + body;
}

QByteArray RawWebSocketServer::closePayload(quint16 code, const QByteArray &reason) {
    char n[2];
    qToBigEndian<quint16>(code, n);
    return QByteArray(n, 2) + reason;
}

// The key is hashed as the Base64 text it arrived as, not decoded, with the fixed GUID of RFC 6455
// appended.
QByteArray RawWebSocketServer::acceptFor(const QByteArray &key) {
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
        .toBase64();
}

QByteArray RawWebSocketServer::switchingProtocols(const QByteArray &request) {
    const QByteArray key = headerOf(request, "Sec-WebSocket-Key");
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           acceptFor(key) + "\r\n\r\n";
}
