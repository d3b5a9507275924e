/*
 * Collects each connection's bytes until a whole request is there, records it, picks the reply by
 * how many requests came before, and streams that reply in timed steps. Sending is a chain:
 * respond writes the head, sendChunks writes one chunk and schedules itself for the next, and
 * sendFill or end finishes the body. A reply that has to wait is parked in m_waiting with the
 * index to go on from, and release resumes it there. It all runs on the event loop, so a test must
 * keep that loop turning.
 */
#include "support/ChunkedStreamServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

ChunkedStreamServer::ChunkedStreamServer(QObject *parent)
    : QObject(parent) {
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_incoming.remove(socket); });
        }
    });
}

ChunkedStreamServer::~ChunkedStreamServer() {
    // Connections still open go first, while the buffers their destruction clears exist.
    qDeleteAll(m_server.findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly));
}

QString ChunkedStreamServer::baseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

QList<QByteArray> ChunkedStreamServer::interviewLines(const QStringList &pieces) {
    QList<QByteArray> out;
    for (const QString &p : pieces) {
        const QJsonObject line{{"data", QJsonObject{{"content", p}}}};
        // The blank line ends the event: the piece Hi becomes data: {"data":{"content":"Hi"}} and
        // two newlines.
        out << "data: " + QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n\n";
    }
    out << QByteArray(R"(data: {"data":{"content":"@@"}})") + "\n\n";
    return out;
}

// Runs for each arriving piece of a request and parses from the start again, leaving the buffer
// untouched until headers and body are complete.
void ChunkedStreamServer::onReadyRead(QTcpSocket *socket) {
    QByteArray &buf = m_incoming[socket];
    buf += socket->readAll();
    const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    Request request;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        request.headers.insert(name, lines[i].mid(colon + 1).trimmed());
        if (name == "content-length")
            length = lines[i].mid(colon + 1).trimmed().toLongLong();
    }
    // The 4 is the blank line after the headers: with headerEnd 50 and a length of 10, the request
    // is whole at 64 bytes.
    if (buf.size() < headerEnd + 4 + length)
        return;
    request.body = buf.mid(headerEnd + 4, length);
    // buf refers into this entry, so the body is copied out before the entry goes.
    m_incoming.remove(socket);
    m_requests << request;
    // With two replies, requests 1, 2 and 3 get indexes 0, 1 and 1; with none set, a plain 200
    // with an empty body goes out.
    const Reply reply =
        m_replies.isEmpty() ? Reply{} : m_replies.value(std::min<int>(m_served, m_replies.size() - 1));
    ++m_served;
    Q_EMIT requestReceived();
    respond(socket, reply);
}

void ChunkedStreamServer::respond(QTcpSocket *socket, const Reply &reply) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\n";
    head +=
        "Content-Type: " + reply.contentType + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    socket->write(head);
    socket->flush();
    if (reply.waitRelease) {
        m_waiting << Pending{socket, reply, 0};
        return;
    }
    sendChunks(socket, reply, 0);
}

void ChunkedStreamServer::release() {
    // The list is emptied first because sendChunks may park a reply again: waitRelease with holdAt
    // 2 needs two calls, one for chunks 0 and 1, one for the rest.
    const QList<Pending> waiting = std::exchange(m_waiting, {});
    for (const Pending &p : waiting)
        sendChunks(p.socket, p.reply, p.index);
}

void ChunkedStreamServer::sendChunks(QPointer<QTcpSocket> socket, Reply reply, int index) {
    if (!socket)
        return;
    if (index == reply.holdAt) {
        // Cleared in this copy, or the released reply would stop at the same index again. A holdAt
        // equal to the number of chunks holds back only what follows them.
        reply.holdAt = -1;
        m_waiting << Pending{socket, reply, index};
        return;
    }
    if (index >= reply.chunks.size()) {
        if (reply.fillBytes > 0 && !reply.fill.isEmpty())
            sendFill(socket, reply);
        else
            end(socket, reply);
        return;
    }
    const QByteArray &chunk = reply.chunks[index];
    // The size goes out in hex, 26 bytes as 1a. A chunk must not be empty, since size 0 marks the
    // end of the body.
    socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
    socket->flush();
    QTimer::singleShot(reply.gapMs, this,
                       [this, socket, reply, index] { sendChunks(socket, reply, index + 1); });
}

void ChunkedStreamServer::end(QTcpSocket *socket, const Reply &reply) {
    if (reply.breakOff) {
        socket->abort();
        return;
    }
    socket->write("0\r\n\r\n");
    socket->flush();
    socket->disconnectFromHost();
}

void ChunkedStreamServer::sendFill(QTcpSocket *socket, const Reply &reply) {
    // Shared because the connection and the direct call below use separate copies of the lambda,
    // which must count down one total. A fill of 4 bytes with fillBytes 10 goes out as 4, 4 and 2.
    auto remaining = std::make_shared<qint64>(reply.fillBytes);
    QPointer<QTcpSocket> guarded(socket);
    const auto more = [this, guarded, reply, remaining] {
        // At most one piece queued: written as fast as the client takes it.
        if (!guarded || guarded->bytesToWrite() > 0 || *remaining <= 0)
            return;
        const QByteArray piece = reply.fill.left(std::min<qint64>(reply.fill.size(), *remaining));
        guarded->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        *remaining -= piece.size();
        if (*remaining <= 0)
            end(guarded, reply);
    };
    connect(socket, &QTcpSocket::bytesWritten, this, more);
    // The first piece needs this call: with nothing left to write, no bytesWritten signal would
    // come to start it.
    more();
}
