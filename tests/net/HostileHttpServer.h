#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// An HTTP server on 127.0.0.1 that answers every request badly: with a body of `bodyBytes`
// bytes written piece by piece as the client reads (Content-Length announced, not announced, or
// chunked transfer), or by trickling one byte every `trickleMs` without end. `sentBytes` counts
// the body bytes the client has taken off the server.
class HostileHttpServer : public QTcpServer {
public:
    qint64 bodyBytes = 0;
    enum class Framing { contentLength, untilClose, chunked };
    Framing framing = Framing::contentLength;
    int trickleMs = 0;
    QByteArray chunk = QByteArray(64 * 1024, ' '); // JSON whitespace: the body never decodes to
                                                   // anything but a failure once cut off
    qint64 sentBytes = 0;

    HostileHttpServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/api/hostile").arg(serverPort()); }

private:
    void answer(QTcpSocket *socket) {
        if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
            return;
        socket->setProperty("answered", true);
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
        if (trickleMs > 0 || framing == Framing::untilClose)
            head += "Connection: close\r\n";
        else if (framing == Framing::chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + QByteArray::number(bodyBytes) + "\r\n";
        socket->write(head + "\r\n");
        if (trickleMs > 0) {
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] {
                socket->write(" ");
                ++sentBytes;
            });
            timer->start(trickleMs);
            return;
        }
        auto remaining = std::make_shared<qint64>(bodyBytes);
        const auto more = [this, socket, remaining] {
            // Keep at most one chunk queued: written as fast as the client takes it.
            if (*remaining <= 0 || socket->bytesToWrite() > 0)
                return;
            const qint64 n = std::min<qint64>(chunk.size(), *remaining);
            if (framing == Framing::chunked)
                socket->write(QByteArray::number(n, 16) + "\r\n" + chunk.left(n) + "\r\n");
            else
                socket->write(chunk.constData(), n);
            *remaining -= n;
            sentBytes += n;
            if (*remaining <= 0 && framing == Framing::chunked)
                socket->write("0\r\n\r\n");
            if (*remaining <= 0 && framing != Framing::contentLength)
                socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
    }
};
