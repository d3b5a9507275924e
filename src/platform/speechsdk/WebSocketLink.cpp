/*
 * Runs the client side of a WebSocket connection over a non-blocking socket, with TLS for wss
 * addresses. open() resolves the host, connectNext() tries its addresses in turn, and socket
 * notifiers then drive the TLS, upgrade, open and closing phases. Incoming bytes gather in m_in
 * until parseFrames() cuts them into frames; outgoing frames are masked, queued in m_out and
 * flushed under m_mutex, which lets other threads send. An attempt ends in failed() until the
 * upgrade is accepted and in disconnected() afterwards, while abort() ends it without a signal. A
 * signal's handler may delete the link, so code that goes on after emitting checks a QPointer
 * first.
 */
#include "platform/speechsdk/WebSocketLink.h"

#include "platform/dispatch/DelayTimer.h"

#include <QCryptographicHash>
#include <QHostInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <mutex>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Bit 0x8 marks the control opcodes Close, Ping and Pong; parseFrames() tests it to tell them from
// data.
enum Opcode { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

// The fixed string that RFC 6455 has the server append to the client's key before hashing.
// readUpgrade() computes the same digest and compares it with the answer.
const char kAcceptGuid[] = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
// What one read notification takes at most before the frames are parsed.
constexpr qsizetype kReadSlice = 256 * 1024;

// OpenSSL's own socket BIO writes with write(2), which raises SIGPIPE on a connection the peer
// has reset; this one sends with MSG_NOSIGNAL.
int bioWrite(BIO *bio, const char *data, int size) {
    // The descriptor sits in the BIO's data pointer itself. The BIO does not own it, so freeing
    // the TLS session leaves the socket open and dropSocket() closes it.
    const int fd = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    // The retry flag must speak for this call alone: SSL_get_error() uses it to tell a full socket
    // buffer, where writing can go on later, from a broken connection.
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_write(bio);
    return int(n);
}

int bioRead(BIO *bio, char *data, int size) {
    const int fd = int(reinterpret_cast<intptr_t>(BIO_get_data(bio)));
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::recv(fd, data, size_t(size), 0);
    // Only these errors mark a wait. A result of 0 passes through without the flag, so OpenSSL
    // sees the end of the stream and not a pause.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        BIO_set_retry_read(bio);
    return int(n);
}

long bioControl(BIO *, int command, long, void *) {
    // OpenSSL flushes the BIO during the handshake and cannot go on if that fails, so a flush
    // reports success although nothing is buffered here. Other requests get 0, meaning
    // unsupported.
    return command == BIO_CTRL_FLUSH ? 1 : 0;
}

BIO_METHOD *socketBioMethod() {
    // Built on first use and shared by later sessions for the life of the process; C++ guarantees
    // that a local static is initialised once even when threads race for it.
    static BIO_METHOD *method = [] {
        BIO_METHOD *m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "velqo socket");
        BIO_meth_set_write(m, bioWrite);
        BIO_meth_set_read(m, bioRead);
        BIO_meth_set_ctrl(m, bioControl);
        return m;
    }();
    return method;
}

QString openSslError() {
    // This takes the oldest entry of the calling thread's error queue. The rest is cleared so that
    // it cannot be taken for the cause of a later failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return QStringLiteral("unknown TLS error");
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

bool validUtf8(const QByteArray &bytes) {
    // Stateless makes a character cut off at the end an error, where a stateful decoder would keep
    // the bytes and wait for more. The callers pass complete texts, so a cut is invalid.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// At most max bytes of text, cut before a character that would not fit whole.
QByteArray cutAtCharacter(const QByteArray &text, qsizetype max) {
    if (text.size() <= max)
        return text;
    // Bytes 0x80 to 0xBF continue a UTF-8 character. With max 123 and a three-byte character
    // starting at 122, byte 123 is a continuation, so end steps back to 122 and the character is
    // left out whole.
    qsizetype end = max;
    while (end > 0 && (uchar(text.at(end)) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

// A close code a peer may send (RFC 6455, 7.4): the defined ones, and those for libraries and
// applications.
bool validCloseCode(quint16 code) {
    // 1004 to 1006 and 1015 fall in the gaps: they are reserved, and 1005, 1006 and 1015 exist for
    // local reports only. onCloseFrame() answers a code outside these ranges with 1002.
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

// The kernel's own watch on a connection: a peer that stops acknowledging what was sent for
// this long, or that stays silent through the keepalive probes, ends it.
constexpr int kTcpUserTimeoutMs = 30000;
// 15 s of idling plus 3 probes 5 s apart add up to about 30 s, in line with kTcpUserTimeoutMs.
// Change them together to keep both kinds of silence equally long.
constexpr int kKeepAliveIdleS = 15;
constexpr int kKeepAliveIntervalS = 5;
constexpr int kKeepAliveProbes = 3;

void watchConnection(int fd) {
    const int one = 1;
    // Each message goes out in one write; holding small ones back only adds delay.
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepAliveIdleS, sizeof kKeepAliveIdleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepAliveIntervalS, sizeof kKeepAliveIntervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepAliveProbes, sizeof kKeepAliveProbes);
    // This option takes an unsigned count of milliseconds, while the keepalive times above are in
    // seconds.
    const unsigned int userTimeout = kTcpUserTimeoutMs;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout);
}

// The interface index of an IPv6 zone ("lo", or a number); 0 when none is given or known.
uint32_t zoneIndex(const QString &zone) {
    if (zone.isEmpty())
        return 0;
    bool numeric = false;
    const uint index = zone.toUInt(&numeric);
    return numeric ? index : ::if_nametoindex(zone.toLocal8Bit().constData());
}

// A header line's name or value that could end the line or the request early.
bool unsafeHeaderText(const QByteArray &text) {
    return text.contains('\r') || text.contains('\n') || text.contains('\0');
}

} // namespace

WebSocketLink::WebSocketLink(QObject *parent)
    : QObject(parent)
    , m_makeTimer([] { return std::make_unique<QtDelayTimer>(); }) {}

// The lookup's callback captures this, so it is cancelled before the object goes. No signal is
// emitted from here.
WebSocketLink::~WebSocketLink() {
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    dropSocket();
}

// A running connection is aborted first because its timers came from the old factory. With both
// reset, the next open() builds them with the new one.
void WebSocketLink::setTimerFactory(TimerFactory make) {
    abort();
    m_makeTimer = std::move(make);
    m_closeTimer.reset();
    m_watchTimer.reset();
}

// Starts afresh from whatever state the link is in; a connection still running is dropped without
// a signal. The outcome comes from the event loop and not from inside this call, so the caller can
// connect its handlers afterwards.
void WebSocketLink::open(const QUrl &url, const QList<Header> &headers) {
    abort();
    // Made here, on the thread that runs the link.
    if (!m_closeTimer)
        m_closeTimer = m_makeTimer();
    if (!m_watchTimer)
        m_watchTimer = m_makeTimer();
    m_gaveUp = false;
    m_closedHere = false;
    m_url = url;
    m_headers = headers;
    m_handshakeStatus = 0;
    // 1006 is the code for a connection that ended without a close frame. It stands until a close
    // is sent or received.
    m_closeCode = 1006;
    m_closeReceived = false;
    m_closeReason.clear();
    m_errorString.clear();
    m_in.clear();
    m_message.clear();
    m_messageOpcode = 0;
    // A count left over from a frame that was being passed over would swallow the first bytes of
    // the new connection.
    m_skip = 0;
    m_state = State::Connecting;
    const QString scheme = url.scheme().toLower();
    m_secure = scheme == QLatin1String("wss");
    QString refusal;
    if (!url.isValid() || (scheme != QLatin1String("ws") && !m_secure) || url.host().isEmpty())
        refusal = QStringLiteral("not a ws:// or wss:// address");
    for (const Header &h : headers) {
        // A colon is refused in a name only, since the first one on a header line ends the name; a
        // value may contain more.
        if (unsafeHeaderText(h.first) || unsafeHeaderText(h.second) || h.first.contains(':'))
            refusal = QStringLiteral("a request header is malformed");
    }
    if (!refusal.isEmpty()) {
        // Reported from the loop, as every other failure is.
        QMetaObject::invokeMethod(this, [this, refusal] { fail(refusal); }, Qt::QueuedConnection);
        return;
    }
    // An IPv6 address may name its interface ("[fe80::1%25eth0]"): the zone is for connecting
    // only, never part of the name checked or sent.
    QString host = url.host();
    const bool ipv6 = host.contains(QLatin1Char(':'));
    if (ipv6)
        host.truncate(host.indexOf(QLatin1Char('%')));
    // A host name is taken in its encoded ASCII form, because m_host goes into the Host header,
    // the TLS server name and the certificate check.
    m_host = ipv6 ? host.toLatin1() : url.host(QUrl::FullyEncoded).toLatin1();
    m_phase = Phase::Resolving;
    QHostAddress literal;
    // A literal address needs no lookup, yet it takes the same path through onResolved(), and from
    // the event loop, so that neither case reports back inside open().
    if (literal.setAddress(url.host())) {
        QHostInfo info;
        info.setAddresses({literal});
        QMetaObject::invokeMethod(this, [this, info] { onResolved(info); }, Qt::QueuedConnection);
        return;
    }
    m_lookupId = QHostInfo::lookupHost(url.host(), this, [this](const QHostInfo &info) { onResolved(info); });
}

void WebSocketLink::onResolved(const QHostInfo &info) {
    m_lookupId = -1;
    // A queued result that arrives after abort() finds Phase::None and is dropped.
    if (m_phase != Phase::Resolving)
        return;
    m_addresses = info.addresses();
    m_nextAddress = 0;
    if (m_addresses.isEmpty()) {
        fail(QStringLiteral("host not found: %1").arg(info.errorString()));
        return;
    }
    connectNext();
}

// Tries the remaining addresses until one connection is under way. onSocketWritable() calls it
// again when that one fails, and it goes on where it left off, since m_nextAddress moves on before
// each attempt. When the list is used up, fail() reports the last error noted.
void WebSocketLink::connectNext() {
    dropSocket();
    while (m_nextAddress < m_addresses.size()) {
        const QHostAddress address = m_addresses.at(m_nextAddress++);
        const quint16 port = quint16(m_url.port(m_secure ? 443 : 80));
        sockaddr_storage storage{};
        socklen_t length = 0;
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
            in4->sin_family = AF_INET;
            in4->sin_port = htons(port);
            // toIPv4Address() gives the number in host byte order, so it has to be swapped; the
            // IPv6 bytes below are already in network order and are copied as they are.
            in4->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof(sockaddr_in);
        } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::memcpy(&in6->sin6_addr, bytes.c, 16);
            // A link-local address such as fe80::1 exists on each interface, so the kernel needs
            // the index to pick one. Without a zone this stays 0.
            in6->sin6_scope_id = zoneIndex(address.scopeId());
            length = sizeof(sockaddr_in6);
        } else {
            continue;
        }
        const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            m_errorString = QString::fromLocal8Bit(std::strerror(errno));
            continue;
        }
        // Set before connect() so that the limits already hold while the connection is being made.
        watchConnection(fd);
        // EINPROGRESS is the usual answer on a non-blocking socket. The real outcome is read from
        // SO_ERROR once the socket turns writable.
        if (::connect(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 && errno != EINPROGRESS) {
            m_errorString = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            continue;
        }
        {
            QMutexLocker lock(&m_mutex);
            // From here the link owns the descriptor and dropSocket() closes it; the failures
            // above had to close it themselves. The lock is needed because senders on other
            // threads read m_fd.
            m_fd = fd;
            m_out.clear();
            m_closeSent = false;
            m_writeFailed = false;
            m_timedOut = false;
            m_writeWatchAsked = false;
        }
        m_phase = Phase::Connecting;
        m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // Until the connection stands, the write notifier alone reports its outcome. A failed
        // connect would otherwise wake both notifiers.
        m_readNotifier->setEnabled(false);
        connect(m_readNotifier, &QSocketNotifier::activated, this, &WebSocketLink::onSocketReadable);
        m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(m_writeNotifier, &QSocketNotifier::activated, this, &WebSocketLink::onSocketWritable);
        return;
    }
    fail(QStringLiteral("could not connect to %1: %2").arg(m_url.host(), m_errorString));
}

// What a writable socket means depends on the phase: connect() has ended, the TLS handshake can go
// on, or queued output can leave.
void WebSocketLink::onSocketWritable() {
    switch (m_phase) {
    case Phase::Connecting: {
        int error = 0;
        socklen_t length = sizeof error;
        // Becoming writable says only that the attempt is over, not that it succeeded; SO_ERROR
        // holds the result.
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error != 0) {
            m_errorString = QString::fromLocal8Bit(std::strerror(error));
            connectNext();
            return;
        }
        m_readNotifier->setEnabled(true);
        watchWrites(false);
        if (m_secure)
            startTls();
        else
            sendUpgrade();
        return;
    }
    case Phase::Tls:
        continueTls();
        return;
    default:
        break;
    }
    Io io;
    bool empty;
    {
        QMutexLocker lock(&m_mutex);
        io = flushLocked();
        // The flush may have carried off the earlier pong, which frees the way for the answer to a
        // newer ping.
        if (io != Io::Failed && m_pingWaiting) {
            answerPingLocked();
            io = flushLocked();
        }
        empty = m_out.isEmpty() && !m_pingWaiting;
        // Cleared under the same lock that saw the queue empty, so a thread that queues output
        // afterwards asks for the watch again. Its request goes through the event loop and runs
        // after the watchWrites(false) below, so it is not lost.
        if (empty)
            m_writeWatchAsked = false;
    }
    if (io == Io::Failed) {
        lose(QStringLiteral("the connection broke while writing"));
        return;
    }
    if (empty)
        watchWrites(false);
    // TLS may have stopped reading until it could write.
    if (m_ssl && m_phase == Phase::Open)
        onSocketReadable();
}

void WebSocketLink::startTls() {
    m_phase = Phase::Tls;
    SSL_CTX *context = SSL_CTX_new(TLS_client_method());
    if (!context) {
        fail(QStringLiteral("TLS is not available: %1").arg(openSslError()));
        return;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(context);
    // A client without SSL_VERIFY_PEER carries on with a chain it could not verify; with it the
    // handshake ends there.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    // Partial writes let flushLocked() drop what has gone out and keep the rest. The moving buffer
    // is needed because m_out may be reallocated between a write that had to wait and its retry,
    // which OpenSSL would otherwise reject.
    SSL_CTX_set_mode(context, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    SSL *ssl = SSL_new(context);
    SSL_CTX_free(context); // the session holds its own reference
    if (!ssl) {
        fail(QStringLiteral("TLS is not available: %1").arg(openSslError()));
        return;
    }
    // The certificate must name the host asked for: without that check the chain alone would
    // let any certificate through.
    QHostAddress literal;
    // An address is matched against the certificate's IP entries and sent without a server name,
    // as that extension carries host names only. For a name both calls must succeed: the first
    // tells the server which certificate is wanted, the second which name to accept.
    const bool named = literal.setAddress(QString::fromLatin1(m_host))
                           ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), m_host.constData()) == 1
                           : SSL_set_tlsext_host_name(ssl, m_host.constData()) == 1 &&
                                 SSL_set1_host(ssl, m_host.constData()) == 1;
    // m_ssl is not set yet, so fail() would not free this session through dropSocket().
    if (!named) {
        SSL_free(ssl);
        fail(QStringLiteral("the peer's name cannot be checked: %1").arg(openSslError()));
        return;
    }
    BIO *bio = BIO_new(socketBioMethod());
    BIO_set_data(bio, reinterpret_cast<void *>(intptr_t(m_fd)));
    // A custom BIO has to be marked as initialised, or OpenSSL refuses to read and write through
    // it.
    BIO_set_init(bio, 1);
    // The same BIO serves both directions, and the session takes over its one reference, so
    // SSL_free() releases it as well.
    SSL_set_bio(ssl, bio, bio);
    SSL_set_connect_state(ssl);
    {
        QMutexLocker lock(&m_mutex);
        m_ssl = ssl;
    }
    continueTls();
}

// Called for each socket event until the handshake ends. The write watch follows what OpenSSL is
// waiting for: left on while it wants to read, it would fire without pause, since an idle socket
// is nearly always writable.
void WebSocketLink::continueTls() {
    int result;
    int error;
    long verify;
    {
        QMutexLocker lock(&m_mutex);
        // SSL_get_error() also looks at this thread's error queue, so an entry left by an earlier
        // call could turn a plain wait into a failure.
        ERR_clear_error();
        result = SSL_do_handshake(m_ssl);
        error = result == 1 ? SSL_ERROR_NONE : SSL_get_error(m_ssl, result);
        verify = SSL_get_verify_result(m_ssl);
    }
    if (result == 1) {
        watchWrites(false);
        sendUpgrade();
        return;
    }
    if (error == SSL_ERROR_WANT_READ) {
        watchWrites(false);
        return;
    }
    if (error == SSL_ERROR_WANT_WRITE) {
        watchWrites(true);
        return;
    }
    // A refused certificate shows up as an ordinary handshake failure, so the verify result is
    // asked first for the more telling reason.
    if (verify != X509_V_OK) {
        fail(QStringLiteral("the peer's certificate was refused: %1")
                 .arg(QString::fromLatin1(X509_verify_cert_error_string(verify))));
        return;
    }
    fail(QStringLiteral("TLS handshake failed: %1").arg(openSslError()));
}

void WebSocketLink::sendUpgrade() {
    m_phase = Phase::Upgrade;
    // 16 random bytes become 24 base64 characters. m_key keeps them because readUpgrade() needs
    // them to check the answer.
    QByteArray nonce(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(nonce.data()), 4);
    m_key = nonce.toBase64();

    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    // The Host header wants an IPv6 address in brackets and the port only when it is not the
    // scheme's default: wss on port 8443 sends ":8443", on 443 nothing.
    QByteArray host = m_host.contains(':') ? '[' + m_host + ']' : m_host;
    if (m_url.port() != -1 && m_url.port() != (m_secure ? 443 : 80))
        host += ':' + QByteArray::number(m_url.port());

    QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + host +
                         "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + m_key +
                         "\r\nSec-WebSocket-Version: 13\r\n";
    // open() has already refused names and values with line breaks, so the lines can be joined as
    // they are.
    for (const Header &h : std::as_const(m_headers))
        request += h.first + ": " + h.second + "\r\n";
    request += "\r\n";
    Io io;
    {
        QMutexLocker lock(&m_mutex);
        // The request is plain HTTP and goes in raw: queueFrameLocked() would mask it, and refuses
        // data before the link is open.
        queueRawLocked(request);
        io = flushLocked();
        if (!m_out.isEmpty())
            m_writeWatchAsked = true;
    }
    if (io == Io::Failed) {
        fail(QStringLiteral("the connection broke while sending the upgrade"));
        return;
    }
    watchWrites(m_writeWatchAsked);
}

void WebSocketLink::onSocketReadable() {
    if (m_phase == Phase::Tls) {
        continueTls();
        return;
    }
    QByteArray bytes;
    Io io;
    bool flushFailed = false;
    bool stillToWrite = false;
    {
        QMutexLocker lock(&m_mutex);
        // The slice bounds the work of one event. Whatever stays in the socket makes the notifier
        // fire again.
        io = readLocked(bytes, kReadSlice);
        // TLS may have wanted to read before it could go on writing, or to write before it
        // could go on reading.
        if (!m_out.isEmpty())
            flushFailed = flushLocked() == Io::Failed;
        // The flag counts too because TLS may need to write before it can read on while m_out
        // itself is empty.
        stillToWrite = !m_out.isEmpty() || m_writeWatchAsked;
    }
    if (stillToWrite)
        watchWrites(true);
    // Any bytes count as a sign of life for watchPeer(), not only a pong.
    if (!bytes.isEmpty())
        m_heardSinceWatch = true;
    QPointer<WebSocketLink> alive(this);
    if (m_phase == Phase::Closing) {
        // Only the peer's close frame matters now; anything else is dropped unread.
        m_in += bytes;
        if (!m_closeReceived)
            parseFrames(); // may end the link, and its owner may delete it from that report
        else
            m_in.clear();
        if (!alive || m_phase != Phase::Closing)
            return;
        // While closing, the end of the stream or a failure finishes the link even if the peer's
        // close frame never came.
        if (io == Io::Eof || io == Io::Failed || flushFailed || m_closeReceived)
            finishClosed();
        return;
    }
    m_in += bytes;
    if (m_phase == Phase::Upgrade)
        readUpgrade();
    else if (m_phase == Phase::Open)
        parseFrames();
    if (!alive || m_phase == Phase::None || m_phase == Phase::Closing)
        return;
    // Tested after parsing, so that messages which arrived together with the end of the stream are
    // still delivered. If a close frame was among them, the phase is Closing by now and the return
    // above was taken.
    if (io == Io::Eof || io == Io::Failed || flushFailed) {
        if (m_phase == Phase::Open)
            lose(QStringLiteral("the connection was lost"));
        else
            fail(QStringLiteral("the connection was closed during the upgrade"));
    }
}

// Runs again on each read while the answer trickles in. Nothing is taken from m_in until the blank
// line that ends the headers is there.
void WebSocketLink::readUpgrade() {
    const qsizetype end = m_in.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_in.size() > kMaxHandshakeBytes)
            fail(QStringLiteral("the upgrade's answer is too large"));
        return;
    }
    // The limit above holds only for an unfinished answer; this one catches an answer that arrived
    // complete but too long.
    if (end > kMaxHandshakeBytes) {
        fail(QStringLiteral("the upgrade's answer is too large"));
        return;
    }
    const QList<QByteArray> lines = m_in.left(end).split('\n');
    const QList<QByteArray> status = lines.first().trimmed().split(' ');
    if (status.size() < 2 || !status.at(0).startsWith("HTTP/1.")) {
        fail(QStringLiteral("the upgrade's answer is not HTTP"));
        return;
    }
    // Text that is not a number gives 0 and is refused like any status other than 101.
    m_handshakeStatus = status.at(1).toInt();
    if (m_handshakeStatus != 101) {
        fail(QStringLiteral("the upgrade was refused, status code: %1").arg(m_handshakeStatus));
        return;
    }
    QByteArray upgrade, connection, accept;
    // sendUpgrade() offers no extension of its own and parseFrames() refuses the reserved bits one
    // would use, so an answer that names an extension is turned down.
    bool extensions = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        // Header names are compared without regard to case, as are the upgrade and connection
        // values. The accept value keeps its case, because base64 depends on it.
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "upgrade")
            upgrade = value.toLower();
        else if (name == "connection")
            connection = value.toLower();
        else if (name == "sec-websocket-accept")
            accept = value;
        else if (name == "sec-websocket-extensions" && !value.isEmpty())
            extensions = true;
    }
    const QByteArray expected =
        QCryptographicHash::hash(m_key + kAcceptGuid, QCryptographicHash::Sha1).toBase64();
    // Connection is a list and may read "keep-alive, Upgrade", so its parts are compared one by
    // one.
    bool upgradeToken = false;
    for (const QByteArray &token : connection.split(','))
        upgradeToken = upgradeToken || token.trimmed() == "upgrade";
    if (upgrade != "websocket" || !upgradeToken || accept != expected || extensions) {
        fail(QStringLiteral("the upgrade's answer is not a WebSocket handshake"));
        return;
    }
    m_in.remove(0, end + 4);
    m_phase = Phase::Open;
    // queueFrameLocked() tests m_state, so it must be Open before connected() is emitted for a
    // handler to send at once.
    m_state = State::Open;
    m_heardSinceWatch = false;
    m_silentMs = m_stalledMs = m_messageMs = 0;
    m_pingSent = false;
    m_writtenAtWatch = 0;
    m_watchTimer->start(kWatchIntervalMs, [this] { watchPeer(); });
    QPointer<WebSocketLink> alive(this);
    Q_EMIT connected();
    // The peer's first frames may have come in the same read as its answer, and no further event
    // would announce them.
    if (alive && m_phase == Phase::Open && !m_in.isEmpty())
        parseFrames();
}

// Works through the complete frames in m_in, with at as the read position, and removes the used
// bytes in one go at the end. Handlers called from the loop may close, abort or delete the link,
// which is why the condition is tested before each frame.
void WebSocketLink::parseFrames() {
    QPointer<WebSocketLink> alive(this);
    qsizetype at = 0;
    while (alive && (m_phase == Phase::Open || (m_phase == Phase::Closing && !m_closeReceived))) {
        const qsizetype available = m_in.size() - at;
        // The rest of a frame being passed over. With 700 bytes to skip and 500 in the buffer, all
        // 500 are dropped and 200 remain for the next read.
        if (m_skip > 0) {
            const qsizetype drop = qsizetype(std::min<quint64>(m_skip, quint64(available)));
            at += drop;
            m_skip -= quint64(drop);
            if (m_skip > 0)
                break;
            continue;
        }
        if (available < 2)
            break;
        const auto *p = reinterpret_cast<const uchar *>(m_in.constData() + at);
        const bool fin = p[0] & 0x80;
        const int opcode = p[0] & 0x0F;
        const bool control = opcode & 0x8;
        if ((p[0] & 0x70) || (p[1] & 0x80) ||
            (opcode != Continuation && opcode != Text && opcode != Binary && opcode != Close && opcode != Ping &&
             opcode != Pong)) {
            protocolError(); // reserved bits, a masked frame or an unknown opcode
            break;
        }
        // Up to 125 this is the length itself; 126 and 127 announce a 16-bit or a 64-bit length
        // after it. The bytes 126, 1, 0 thus mean 256 bytes of payload behind a 4-byte header.
        quint64 length = p[1] & 0x7F;
        qsizetype header = 2;
        if (length == 126) {
            if (available < 4)
                break;
            length = qFromBigEndian<quint16>(p + 2);
            header = 4;
        } else if (length == 127) {
            if (available < 10)
                break;
            length = qFromBigEndian<quint64>(p + 2);
            header = 10;
            // The protocol requires the top bit to be 0. The check also keeps the later
            // conversions to the signed qsizetype from turning negative.
            if (length >> 63) {
                protocolError();
                break;
            }
        }
        // Control frames may come between the fragments of a message, so they have to be whole and
        // short. The size limit below does not apply to them.
        if (control && (!fin || length > 125)) {
            protocolError();
            break;
        }
        if (m_phase == Phase::Closing && opcode != Close) {
            // Closing: only the peer's close frame is read; anything else is passed over unkept.
            const quint64 inBuffer = quint64(available - header);
            at += header + qsizetype(std::min(length, inBuffer));
            m_skip = length > inBuffer ? length - inBuffer : 0;
            continue;
        }
        if (!control) {
            const bool continues = opcode == Continuation;
            // m_messageOpcode is non-zero just while a fragmented message is being gathered, so a
            // continuation is right exactly then.
            if (continues != (m_messageOpcode != 0)) {
                protocolError(); // a continuation without a start, or a start inside one
                break;
            }
            const quint64 gathered = continues ? quint64(m_message.size()) : 0;
            // Tested on the announced length, before the payload has arrived. The sum cannot wrap,
            // since length is below 2^63 and the gathered part is within the limit.
            if (gathered + length > quint64(kMaxIncomingMessageBytes)) {
                // Refused unread: the rest of this frame is passed over as it comes.
                const quint64 inBuffer = quint64(available - header);
                m_skip = length > inBuffer ? length - inBuffer : 0;
                closeWith(1009, "message too big");
                break;
            }
        }
        // The payload is still incomplete: at stays on the frame's header, and the next read
        // parses the frame again from there.
        if (quint64(available - header) < length)
            break;
        const QByteArray payload = m_in.mid(at + header, qsizetype(length));
        at += header + qsizetype(length);
        if (opcode == Close) {
            onCloseFrame(payload);
            break;
        }
        if (opcode == Ping) {
            bool failed;
            bool waiting;
            {
                QMutexLocker lock(&m_mutex);
                m_pingPayload = payload;
                m_pingWaiting = true;
                answerPingLocked();
                failed = m_writeFailed;
                waiting = m_pingWaiting;
            }
            if (failed) {
                lose(QStringLiteral("the connection broke while writing"));
                break;
            }
            // The answer is held back behind an earlier pong; onSocketWritable() sends it once
            // that one has left.
            if (waiting)
                watchWrites(true);
            continue;
        }
        if (opcode == Pong)
            continue;
        if (opcode == Continuation) {
            m_message += payload;
            if (!fin)
                continue;
            // The gathered message is moved out and the fields are reset before delivery, so the
            // handler and the next frame find no message in progress.
            const int messageOpcode = m_messageOpcode;
            const QByteArray message = std::move(m_message);
            m_message.clear();
            m_messageOpcode = 0;
            if (!deliver(messageOpcode, message))
                break;
            continue;
        }
        if (!fin) {
            m_messageOpcode = opcode;
            m_message = payload;
            // Lets watchPeer() tell one message that drags on from a series of short ones.
            ++m_messagesStarted;
            continue;
        }
        if (!deliver(opcode, payload))
            break;
    }
    // closeWith() may have emptied m_in during the loop, so at can lie beyond its end.
    if (alive)
        m_in.remove(0, std::min(at, m_in.size()));
}

// An open link tells the peer with a 1002 close. If a close is already under way there is nothing
// left to agree on, and the link ends at once.
void WebSocketLink::protocolError() {
    if (m_phase == Phase::Open)
        closeWith(1002, "protocol error");
    else
        finishClosed();
}

bool WebSocketLink::deliver(int opcode, const QByteArray &payload) {
    // Only the whole message is checked, because a fragment may end in the middle of a character.
    if (opcode == Text && !validUtf8(payload)) {
        closeWith(1007, "invalid UTF-8");
        return false;
    }
    QPointer<WebSocketLink> alive(this);
    if (opcode == Text)
        Q_EMIT textMessageReceived(payload);
    else
        Q_EMIT binaryMessageReceived(payload);
    return alive && m_phase == Phase::Open;
}

void WebSocketLink::onCloseFrame(const QByteArray &payload) {
    // Set before closeWith() is called, which then keeps the peer's code and reason and does not
    // mark the close as begun here.
    m_closeReceived = true;
    quint16 code = 1000;
    QByteArray reason;
    // A close without payload is taken as 1000. A single byte cannot hold the two-byte code and
    // counts as a protocol error.
    if (payload.size() == 1) {
        code = 1002;
    } else if (payload.size() >= 2) {
        code = qFromBigEndian<quint16>(payload.constData());
        reason = payload.mid(2);
        if (!validUtf8(reason))
            reason.clear();
    }
    if (m_phase == Phase::Closing) {
        // The answer to our own close: the closing handshake is done.
        finishClosed();
        return;
    }
    m_closeCode = code;
    m_closeReason = QString::fromUtf8(reason);
    // Echo the code (a code no peer may send is answered as the protocol error it is), then
    // wait for the peer to drop the connection.
    closeWith(validCloseCode(code) ? code : quint16(1002), QByteArray());
    m_closeCode = code;
}

void WebSocketLink::closeWith(quint16 code, const QByteArray &reason) {
    if (m_phase != Phase::Open)
        return;
    m_phase = Phase::Closing;
    m_state = State::Closing;
    m_watchTimer->stop();
    if (!m_closeReceived) {
        m_closeCode = code;
        m_closeReason = QString::fromUtf8(reason);
        m_closedHere = true;
    }
    QByteArray payload(2, Qt::Uninitialized);
    qToBigEndian<quint16>(code, payload.data());
    // A control frame holds at most 125 bytes: 2 for the code leave 123 for the reason.
    payload += cutAtCharacter(reason, 123);
    bool writing;
    {
        QMutexLocker lock(&m_mutex);
        // The flag is set after the frame is queued, since queueFrameLocked() refuses everything
        // once it is set. Doing both under one lock keeps any message from following the close
        // frame.
        if (!m_closeSent)
            queueFrameLocked(Close, payload);
        m_closeSent = true;
        writing = !m_out.isEmpty();
    }
    m_in.clear();
    m_message.clear();
    m_messageOpcode = 0;
    if (writing)
        watchWrites(true);
    // The peer's watch has stopped by now, so this timer is what bounds the wait for the peer's
    // answer.
    m_closeTimer->start(kCloseGraceMs, [this] { lose(QStringLiteral("the peer did not answer the close")); });
}

// Before the link is open there is nobody to send a close frame to, so the attempt is dropped
// without a signal. While closing, a second call changes nothing.
void WebSocketLink::close(quint16 code, const QByteArray &reason) {
    if (m_phase != Phase::Open) {
        if (m_phase != Phase::Closing)
            abort();
        return;
    }
    closeWith(code, reason);
}

void WebSocketLink::abort() {
    stopTimers();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    dropSocket();
    m_phase = Phase::None;
    // A link that was never opened stays Idle.
    if (m_state != State::Idle)
        m_state = State::Closed;
}

// May be called from a thread other than the link's. True means that the frame was accepted for
// sending, not that it has arrived. The bytes are not checked for valid UTF-8 here.
bool WebSocketLink::sendText(const QByteArray &utf8) {
    QMutexLocker lock(&m_mutex);
    return queueFrameLocked(Text, utf8);
}

// Both parts go out as one message, so the caller need not join a header and its data first.
bool WebSocketLink::sendBinary(QByteArrayView head, QByteArrayView body) {
    QMutexLocker lock(&m_mutex);
    return queueFrameLocked(Binary, head, body);
}

qsizetype WebSocketLink::pendingOutput() const {
    QMutexLocker lock(&m_mutex);
    return m_out.size();
}

bool WebSocketLink::hasUnreadInput() const {
    QMutexLocker lock(&m_mutex);
    if (m_fd < 0)
        return false;
    // Bytes that OpenSSL has decrypted but not handed out are no longer in the socket, so FIONREAD
    // would miss them.
    if (m_ssl && SSL_pending(m_ssl) > 0)
        return true;
    int waiting = 0;
    return ::ioctl(m_fd, FIONREAD, &waiting) == 0 && waiting > 0;
}

bool WebSocketLink::queueFrameLocked(int opcode, QByteArrayView head, QByteArrayView body) {
    if (m_fd < 0 || m_closeSent || m_writeFailed)
        return false;
    // Close and Pong pass in other states because closeWith() sets Closing before it queues the
    // close frame.
    if (opcode != Close && opcode != Pong && m_state.load() != State::Open)
        return false;
    // A peer that takes nothing gets no more than this; the link's watch ends it soon after.
    if ((opcode == Text || opcode == Binary) && m_out.size() >= kMaxPendingOutputBytes)
        return false;
    // The limit above looks at what is already waiting, so a single large message can still take
    // m_out past it.
    const qsizetype size = head.size() + body.size();
    QByteArray frame;
    // 14 bytes is the longest header: 2 fixed, 8 of length and 4 of mask.
    frame.reserve(14 + size);
    // 0x80 marks a final frame, as each message goes out in one piece; in the next byte the same
    // bit says that the payload is masked, which clients must do. A 300-byte text starts with
    // 0x81, 0xFE, 0x01, 0x2C.
    frame.append(char(0x80 | opcode));
    if (size < 126) {
        frame.append(char(0x80 | size));
    } else if (size <= 0xFFFF) {
        frame.append(char(0x80 | 126));
        char length[2];
        qToBigEndian<quint16>(quint16(size), length);
        frame.append(length, 2);
    } else {
        frame.append(char(0x80 | 127));
        char length[8];
        qToBigEndian<quint64>(quint64(size), length);
        frame.append(length, 8);
    }
    const quint32 key = QRandomGenerator::global()->generate();
    char mask[4];
    std::memcpy(mask, &key, 4);
    frame.append(mask, 4);
    const qsizetype start = frame.size();
    frame.resize(start + size);
    char *out = frame.data() + start;
    for (qsizetype i = 0; i < head.size(); ++i)
        out[i] = char(head[i] ^ mask[i & 3]);
    // j goes on from the end of head because the mask runs over the payload as a whole: after a
    // 5-byte head, the body starts with mask[1].
    for (qsizetype i = 0, j = head.size(); i < body.size(); ++i, ++j)
        out[j] = char(body[i] ^ mask[j & 3]);
    queueRawLocked(frame);
    if (flushLocked() == Io::Failed) {
        m_writeFailed = true;
        // Queued also because lose() takes m_mutex itself and ends in a signal, neither of which
        // belongs under the lock held here.
        QMetaObject::invokeMethod(this, &WebSocketLink::onWriteFailed, Qt::QueuedConnection);
        return false; // the link reports the loss on its own thread
    }
    if (!m_out.isEmpty() && !m_writeWatchAsked) {
        // One request serves the whole backlog; onSocketWritable() clears the flag when the output
        // has drained.
        m_writeWatchAsked = true;
        askForWriteWatch();
    }
    return true;
}

void WebSocketLink::queueRawLocked(const QByteArray &bytes) {
    if (m_out.isEmpty())
        m_out = bytes;
    else
        m_out += bytes;
}

// Done means that m_out is empty. m_written counts the bytes taken since the socket was set up;
// answerPingLocked() and watchPeer() measure progress by it.
WebSocketLink::Io WebSocketLink::flushLocked() {
    while (!m_out.isEmpty()) {
        qsizetype written = 0;
        const Io io = writeSomeLocked(m_out.constData(), m_out.size(), written);
        if (written > 0) {
            m_out.remove(0, written);
            m_written += quint64(written);
        }
        if (io != Io::Done)
            return io;
    }
    return Io::Done;
}

WebSocketLink::Io WebSocketLink::writeSomeLocked(const char *data, qsizetype size, qsizetype &written) {
    written = 0;
    if (m_fd < 0)
        return Io::Failed;
    if (m_ssl) {
        ERR_clear_error();
        size_t done = 0;
        if (SSL_write_ex(m_ssl, data, size_t(size), &done) == 1) {
            written = qsizetype(done);
            return Io::Done;
        }
        const int error = SSL_get_error(m_ssl, 0);
        if (error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ)
            return Io::Again;
        return error == SSL_ERROR_SYSCALL ? socketFailedLocked(errno) : Io::Failed;
    }
    for (;;) {
        const ssize_t n = ::send(m_fd, data, size_t(size), MSG_NOSIGNAL);
        if (n >= 0) {
            written = qsizetype(n);
            return Io::Done;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Io::Again : socketFailedLocked(errno);
    }
}

// errno is gone by the time lose() runs on the link's thread, so the flag carries the cause there.
WebSocketLink::Io WebSocketLink::socketFailedLocked(int error) {
    if (error == ETIMEDOUT)
        m_timedOut = true;
    return Io::Failed;
}

// into may hold bytes whatever the result, including Eof and Failed, so the caller parses them
// before it acts on the result. Done means that max was reached and more may be waiting.
WebSocketLink::Io WebSocketLink::readLocked(QByteArray &into, qsizetype max) {
    if (m_fd < 0)
        return Io::Failed;
    // 16384 bytes is the most plaintext a TLS record can carry, so one read has room for a whole
    // record. into can exceed max by up to one buffer.
    char buffer[16384];
    while (into.size() < max) {
        if (m_ssl) {
            ERR_clear_error();
            size_t got = 0;
            if (SSL_read_ex(m_ssl, buffer, sizeof buffer, &got) == 1) {
                into.append(buffer, qsizetype(got));
                continue;
            }
            const int error = SSL_get_error(m_ssl, 0);
            if (error == SSL_ERROR_WANT_READ)
                return Io::Again;
            if (error == SSL_ERROR_WANT_WRITE) {
                // Makes onSocketReadable() turn the write watch on; when the socket is writable,
                // onSocketWritable() starts the read again.
                m_writeWatchAsked = true;
                return Io::Again;
            }
            if (error == SSL_ERROR_SYSCALL)
                socketFailedLocked(errno);
            // A socket that ended or failed beneath TLS counts as Eof, like an orderly TLS
            // shutdown. onSocketReadable() treats Eof and Failed alike.
            return error == SSL_ERROR_ZERO_RETURN || error == SSL_ERROR_SYSCALL ? Io::Eof : Io::Failed;
        }
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            into.append(buffer, qsizetype(n));
            continue;
        }
        if (n == 0)
            return Io::Eof;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Io::Again : socketFailedLocked(errno);
    }
    return Io::Done;
}

void WebSocketLink::askForWriteWatch() {
    // Notifiers belong to the link's thread: another thread asks it to watch.
    if (QThread::currentThread() == thread())
        watchWrites(true);
    else
        QMetaObject::invokeMethod(this, [this] { watchWrites(true); }, Qt::QueuedConnection);
}

void WebSocketLink::watchWrites(bool on) {
    // A request queued by another thread may arrive after dropSocket() has removed the notifier.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(on);
}

void WebSocketLink::onWriteFailed() {
    // This comes through the event loop, and the link may have ended in another way before it
    // runs.
    if (m_phase == Phase::Open || m_phase == Phase::Closing)
        lose(QStringLiteral("the connection broke while writing"));
}

void WebSocketLink::answerPingLocked() {
    // RFC 6455 (5.5.3) lets a client answer only the latest of several pings: while a pong
    // waits in the output, a newer ping replaces the one still to answer.
    if (!m_pingWaiting || m_written < m_pongEnd)
        return;
    // Cleared before queueing, so a pong that is refused is not tried again.
    m_pingWaiting = false;
    if (queueFrameLocked(Pong, m_pingPayload))
        m_pongEnd = m_written + quint64(m_out.size());
}

// Runs at a fixed interval while the link is open and applies three limits: output that does not
// move, a peer that stays silent, and a message that never ends.
void WebSocketLink::watchPeer() {
    if (m_phase != Phase::Open)
        return;
    quint64 written;
    bool waiting;
    bool failed;
    {
        QMutexLocker lock(&m_mutex);
        answerPingLocked();
        written = m_written;
        waiting = !m_out.isEmpty();
        failed = m_writeFailed;
    }
    if (failed)
        return; // reported from the write
    // Counts as a stall only if something is waiting and not one byte has left since the last
    // check; the slightest progress starts the count again.
    m_stalledMs = waiting && written == m_writtenAtWatch ? m_stalledMs + kWatchIntervalMs : 0;
    m_writtenAtWatch = written;
    if (m_stalledMs >= kStallMs) {
        giveUp(QStringLiteral("the peer took nothing of what was sent for %1 s").arg(kStallMs / 1000));
        return;
    }
    if (m_heardSinceWatch) {
        m_silentMs = 0;
        m_pingSent = false;
    } else {
        m_silentMs += kWatchIntervalMs;
    }
    m_heardSinceWatch = false;
    // The silence is counted from the last bytes heard, so the deadline for the pong is added to
    // the interval after which the ping goes out. Without a ping actually queued, the peer is not
    // blamed for not answering.
    if (m_pingSent && m_silentMs >= kPingIntervalMs + kPongDeadlineMs) {
        giveUp(QStringLiteral("the peer did not answer a ping within %1 s").arg(kPongDeadlineMs / 1000));
        return;
    }
    if (!m_pingSent && m_silentMs >= kPingIntervalMs) {
        QMutexLocker lock(&m_mutex);
        // A ping that was refused leaves this false and is tried again at the next check.
        m_pingSent = queueFrameLocked(Ping, "velqo");
    }
    // Counted for one message: a peer busy with fragments that never end keeps the link no
    // longer than this.
    if (m_messageOpcode != 0 && m_messagesStarted == m_messageAtWatch)
        m_messageMs += kWatchIntervalMs;
    else
        m_messageMs = 0;
    m_messageAtWatch = m_messagesStarted;
    if (m_messageMs >= kMessageDeadlineMs) {
        // Unlike in giveUp(), the peer is still sending, so it is told with a close frame. The
        // reason is stored first, as closeWith() sets only the close code and reason.
        m_gaveUp = true;
        m_errorString =
            QStringLiteral("the peer did not finish a message within %1 s").arg(kMessageDeadlineMs / 1000);
        closeWith(1008, "message not finished in time");
        return;
    }
    m_watchTimer->start(kWatchIntervalMs, [this] { watchPeer(); });
}

// The flag and the reason are in place before lose() emits disconnected(), so a handler can
// already read them.
void WebSocketLink::giveUp(const QString &why) {
    m_gaveUp = true;
    m_errorString = why;
    lose(why);
}

void WebSocketLink::stopTimers() {
    // The timers do not exist before the first open().
    if (m_closeTimer)
        m_closeTimer->stop();
    if (m_watchTimer)
        m_watchTimer->stop();
}

// Ends an attempt that never became open. The state is settled before the signal, and nothing
// follows it, because the handler may delete the link.
void WebSocketLink::fail(const QString &error) {
    stopTimers();
    dropSocket();
    m_phase = Phase::None;
    m_state = State::Closed;
    m_errorString = error;
    Q_EMIT failed();
}

void WebSocketLink::lose(const QString &error) {
    // One loss can be noticed by a read, a write and a timer alike. The first ends the link, and
    // the others find Phase::None.
    if (m_phase != Phase::Open && m_phase != Phase::Closing)
        return;
    bool timedOut;
    {
        QMutexLocker lock(&m_mutex);
        timedOut = m_timedOut;
    }
    // The kernel's own checks ended it: a peer that took nothing for the user timeout, or
    // that no longer answers keepalive probes, is as dead as one our watch gave up on; a
    // new connection to it would only end the same way.
    if (timedOut && !m_gaveUp) {
        m_gaveUp = true;
        m_errorString = QStringLiteral("the peer took nothing and answered nothing for %1 s")
                            .arg(kTcpUserTimeoutMs / 1000);
    }
    if (m_errorString.isEmpty())
        m_errorString = error;
    // Once a close frame has been sent or received, its code stands; a link that broke without
    // either reports 1006.
    if (!m_closeReceived && !m_closeSent)
        m_closeCode = 1006;
    finishClosed();
}

// Shared end of a completed close and of a lost connection. As in fail(), the signal comes last.
void WebSocketLink::finishClosed() {
    stopTimers();
    dropSocket();
    m_phase = Phase::None;
    m_state = State::Closed;
    Q_EMIT disconnected();
}

void WebSocketLink::dropSocket() {
    // The notifiers go before the descriptor is closed: its number can be reused at once, and they
    // would then watch another connection.
    delete m_readNotifier;
    m_readNotifier = nullptr;
    delete m_writeNotifier;
    m_writeNotifier = nullptr;
    QMutexLocker lock(&m_mutex);
    if (m_ssl) {
        // This sends no closing alert to the peer, and it has to come before the close below, as
        // the session's BIO still refers to the descriptor.
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Output not yet sent is discarded. The counters start again from 0 because they belong to one
    // connection; a stale m_pongEnd would hold back the first pongs of the next.
    m_out.clear();
    m_written = 0;
    m_pongEnd = 0;
    m_pingWaiting = false;
    m_pingPayload.clear();
    m_closeSent = false;
    m_writeFailed = false;
    m_timedOut = false;
    m_writeWatchAsked = false;
}
