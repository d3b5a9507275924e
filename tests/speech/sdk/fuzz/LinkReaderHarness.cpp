/*
 * Runs one fuzz input against a real WebSocketLink, with both ends of the connection served by the
 * calling thread. It opens the link to a loopback listener, accepts the connection, reads the
 * whole upgrade request, sends the input in pieces and then shuts down its sending side. The
 * link's signals fill the LinkReaderRun. Setting run.ended stops the loop in progress and skips
 * the later ones, and one deadline covers them all. Each loop turns the Qt event loop between
 * socket calls that do not wait.
 */
#include "LinkReaderHarness.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QUrl>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/speechsdk/WebSocketLink.h"

namespace {

// How long one input may take, even on a busy machine; a well-behaved link ends far sooner.
constexpr int kRunLimitMs = 20000;

// The listening socket on 127.0.0.1, made once; its port.
int listener(quint16 *port) {
    // Set by the initializer below, which runs on the first call only; later calls read the stored
    // value.
    static quint16 listenPort = 0;
    static const int fd = [] {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The port stays 0, so the kernel picks a free one and getsockname reads it back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(s, 4) != 0 ||
            ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("the link reader's harness cannot listen on 127.0.0.1");
        listenPort = ntohs(address.sin_port);
        return s;
    }();
    *port = listenPort;
    return fd;
}

bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // The zero timeout only looks. The listening socket is a blocking one, so accept4 must wait
    // until this is true.
    return ::poll(&p, 1, 0) > 0;
}

// Lets the link's loop run once.
void turn() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Reads whatever the link wrote (the upgrade request, pongs, its close) into `into`.
void drain(int fd, QByteArray *into) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        // Zero means the link closed its side, negative that nothing is waiting or the read
        // failed.
        if (n <= 0)
            return;
        // With a null `into` the bytes are still read, so the link's writes cannot fill the
        // socket's buffers.
        if (into)
            into->append(buffer, qsizetype(n));
    }
}

} // namespace

LinkReaderRun feedLinkReader(const uint8_t *data, size_t size) {
    LinkReaderRun run;
    const uint8_t how = size > 0 ? data[0] : 0;
    const QByteArray bytes =
        size > 1 ? QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)) : QByteArray();
    const bool answerFirst = how & 1;
    // Four bits give shifts of 0 to 15, so pieces of 1 to 32768 bytes: 0x07 means answer first, in
    // pieces of 8.
    const qsizetype piece = qsizetype(1) << ((how >> 1) & 0x0F);

    quint16 port = 0;
    const int listening = listener(&port);
    // Declared after `run`, which its handlers write to, so it is destroyed first.
    WebSocketLink link;
    QObject::connect(&link, &WebSocketLink::connected, [&] { run.connected = true; });
    QObject::connect(&link, &WebSocketLink::failed, [&] { run.failed = run.ended = true; });
    QObject::connect(&link, &WebSocketLink::disconnected, [&] {
        run.disconnected = run.ended = true;
        run.closeCode = link.closeCode();
    });
    QObject::connect(&link, &WebSocketLink::textMessageReceived,
                     [&](const QByteArray &m) { run.messages << m; });
    QObject::connect(&link, &WebSocketLink::binaryMessageReceived,
                     [&](const QByteArray &m) { run.messages << m; });
    link.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/fuzz").arg(port)));

    const QDeadlineTimer deadline(kRunLimitMs);
    int server = -1;
    while (server < 0 && !run.ended && !deadline.hasExpired()) {
        turn();
        if (readable(listening))
            server = ::accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    }
    if (server < 0)
        return run;
    // The whole request first: the answer's Sec-WebSocket-Accept depends on its key.
    QByteArray request;
    while (!request.contains("\r\n\r\n") && !run.ended && !deadline.hasExpired()) {
        turn();
        drain(server, &request);
    }
    QByteArray out = bytes;
    if (answerFirst) {
        QByteArray key;
        for (const QByteArray &line : request.split('\n')) {
            // The name is matched in any case, but the key is cut from the unchanged line, as
            // base64 depends on case. 18 is the length of the name with its colon.
            if (line.toLower().startsWith("sec-websocket-key:"))
                key = line.mid(18).trimmed();
        }
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
                .toBase64();
        out.prepend("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                    "Sec-WebSocket-Accept: " +
                    accept + "\r\n\r\n");
    }
    qsizetype at = 0;
    while (at < out.size() && !run.ended && !deadline.hasExpired()) {
        // A closed link gives an error here instead of a SIGPIPE that would kill the process. A
        // full buffer leaves `at` alone, and the piece is tried again after the link has read.
        const ssize_t n = ::send(server, out.constData() + at, size_t(std::min(piece, out.size() - at)),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            at += n;
        else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        turn();
        drain(server, nullptr);
    }
    ::shutdown(server, SHUT_WR);
    while (!run.ended && !deadline.hasExpired()) {
        turn();
        drain(server, nullptr);
    }
    ::close(server);
    return run;
}
