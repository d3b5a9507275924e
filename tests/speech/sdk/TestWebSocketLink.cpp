#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QNetworkRequest>
#include <QProcess>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtEndian>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/speechsdk/WebSocketLink.h"
#include "support/ManualTimers.h"
#include "support/RawWebSocketServer.h"
#include "support/TestRegistry.h"

// Skips the case when it runs over TLS (when needsTls) and the machine cannot make its
// certificates or serve TLS.
#define SKIP_UNLESS_TLS_READY(needsTls)                                                            \
    if ((needsTls) && !tlsReady())                                                                 \
    QSKIP("needs the openssl command and Qt's TLS for the server side")

namespace {

constexpr int kWaitMs = 20000;
using Raw = RawWebSocketServer;

// `size` bytes of every value, different for each seed.
QByteArray bytesOf(qsizetype size, int seed = 0) {
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

// Valid UTF-8 of exactly `size` bytes: three-byte characters, ASCII for the rest.
QByteArray textOf(qsizetype size) {
    QByteArray t;
    t.reserve(size);
    while (t.size() + 3 <= size)
        t += "语";
    while (t.size() < size)
        t += 'a';
    return t;
}

// A link and what it reported.
struct Probe {
    WebSocketLink link;
    int connected = 0;
    int failed = 0;
    int disconnected = 0;
    QList<QByteArray> texts;
    QList<QByteArray> binaries;

    Probe() {
        QObject::connect(&link, &WebSocketLink::connected, &link, [this] { ++connected; });
        QObject::connect(&link, &WebSocketLink::failed, &link, [this] { ++failed; });
        QObject::connect(&link, &WebSocketLink::disconnected, &link, [this] { ++disconnected; });
        QObject::connect(&link, &WebSocketLink::textMessageReceived, &link,
                         [this](const QByteArray &m) { texts << m; });
        QObject::connect(&link, &WebSocketLink::binaryMessageReceived, &link,
                         [this](const QByteArray &m) { binaries << m; });
    }
};

// A link on a clock the case drives: the timers it makes are [0] the close's grace period and
// [1] its watch on the peer.
struct TimedProbe : Probe {
    ManualTimers clock;
    TimedProbe() { link.setTimerFactory(clock.factory()); }
    ManualDelayTimer *grace() const { return clock.at(0); }
    ManualDelayTimer *watch() const { return clock.at(1); }
    // Lets the watch look at the peer until the link ends; how many looks it took (at most
    // `limit`).
    int watchUntilItEnds(int limit, const std::function<void()> &betweenLooks = {}) {
        int looks = 0;
        while (disconnected == 0 && looks < limit && watch()->isActive()) {
            if (betweenLooks)
                betweenLooks();
            watch()->fire();
            ++looks;
        }
        return looks;
    }
};

constexpr int kStallLooks = WebSocketLink::kStallMs / WebSocketLink::kWatchIntervalMs;

// A real WebSocket server (Qt's) on 127.0.0.1 that keeps the last connection and what it got.
struct QtPeer {
    QWebSocketServer server;
    QPointer<QWebSocket> socket;
    QNetworkRequest request;
    QList<QByteArray> texts;
    QList<QByteArray> binaries;

    explicit QtPeer(const std::optional<QSslConfiguration> &tls = std::nullopt)
        : server(QStringLiteral("peer"), tls ? QWebSocketServer::SecureMode : QWebSocketServer::NonSecureMode) {
        if (tls)
            server.setSslConfiguration(*tls);
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            socket = server.nextPendingConnection();
            socket->setParent(&server); // the caller owns it
            request = socket->request();
            QObject::connect(socket, &QWebSocket::textMessageReceived, &server,
                             [this](const QString &m) { texts << m.toUtf8(); });
            QObject::connect(socket, &QWebSocket::binaryMessageReceived, &server,
                             [this](const QByteArray &m) { binaries << m; });
        });
    }
    ~QtPeer() {
        if (socket)
            socket->abort();
    }
    QUrl url(const QString &scheme, const QString &host, const QString &pathAndQuery = QStringLiteral("/")) const {
        return QUrl(QStringLiteral("%1://%2:%3%4").arg(scheme, host).arg(server.serverPort()).arg(pathAndQuery));
    }
};

// Opens the link on `url` and waits until it reports it open.
bool opens(Probe &probe, const QUrl &url) {
    probe.link.open(url);
    return QTest::qWaitFor([&] { return probe.connected > 0; }, kWaitMs) && probe.connected == 1 &&
           probe.link.state() == WebSocketLink::State::Open;
}

// The upgrade answer `answer`, with "%ACCEPT%" replaced by the right Sec-WebSocket-Accept for
// the request `server` got.
Raw::Answer answerWithAccept(const Raw &server, const QByteArray &answer) {
    return [&server, answer](const QByteArray &) {
        return QByteArray(answer).replace("%ACCEPT%", Raw::acceptFor(server.requestHeader("Sec-WebSocket-Key")));
    };
}

// Whether `code` is the one the link closed with on the wire, or the link just dropped the
// connection (RFC 6455 lets a client fail the connection either way on a protocol error).
bool closedWithOrDropped(const Raw &server, int code) {
    const int sent = server.closeCodeReceived();
    return sent == code || (sent == 0 && server.isConnectionGone());
}

// A self-signed certificate and its key for `name`, made by the openssl command.
struct Certificate {
    QString certPath;
    QString keyPath;
    bool make(const QString &dir, const QString &file, const QString &commonName, const QString &altNames) {
        certPath = dir + "/" + file + ".crt";
        keyPath = dir + "/" + file + ".key";
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-days", "2", "-subj", "/CN=" + commonName, "-addext", "subjectAltName=" + altNames,
                       "-keyout", keyPath, "-out", certPath});
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit &&
               openssl.exitCode() == 0;
    }
    QSslConfiguration serverConfig() const {
        QFile cert(certPath), key(keyPath);
        cert.open(QIODevice::ReadOnly);
        key.open(QIODevice::ReadOnly);
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        c.setPrivateKey(QSslKey(&key, QSsl::Ec, QSsl::Pem));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);
        return c;
    }
};

} // namespace

// The speech service's own WebSocket client, against Qt's WebSocket server and against a raw
// server that writes whatever bytes a case needs, all on 127.0.0.1.
class TestWebSocketLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The certificates for the wss:// cases, and one trust store for the whole class: the link
    // may read the trust store once, so it is set before any link opens and stays as it is.
    void initTestCase() {
        // The raw server's upgrade answer, checked on RFC 6455's own example.
        QCOMPARE(Raw::acceptFor("dGhlIHNhbXBsZSBub25jZQ=="), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
        m_certs.reset(new QTemporaryDir);
        if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
            return;
        const QString dir = m_certs->path();
        m_tlsReady = m_localhost.make(dir, "localhost", "localhost", "DNS:localhost,IP:127.0.0.1,IP:::1") &&
                     m_otherName.make(dir, "other", "other.example", "DNS:other.example") &&
                     m_untrusted.make(dir, "untrusted", "localhost", "DNS:localhost,IP:127.0.0.1");
        QVERIFY2(m_tlsReady, "openssl could not make the test certificates");
        QFile bundle(dir + "/trusted.pem");
        QVERIFY(bundle.open(QIODevice::WriteOnly));
        for (const Certificate *c : {&m_localhost, &m_otherName}) {
            QFile f(c->certPath);
            QVERIFY(f.open(QIODevice::ReadOnly));
            bundle.write(f.readAll());
        }
        bundle.close();
        m_hadCertFile = qEnvironmentVariableIsSet("SSL_CERT_FILE");
        m_oldCertFile = qgetenv("SSL_CERT_FILE");
        qputenv("SSL_CERT_FILE", bundle.fileName().toLocal8Bit());
    }

    void cleanupTestCase() {
        if (m_hadCertFile)
            qputenv("SSL_CERT_FILE", m_oldCertFile);
        else
            qunsetenv("SSL_CERT_FILE");
    }

    // Messages of every length form (7-bit, 16-bit, 64-bit) and both kinds go both ways and
    // arrive byte for byte, the empty one and one of exactly the largest size the link takes
    // included; the server sends large ones in fragments.
    void carriesMessagesBothWaysByteExact_data() {
        QTest::addColumn<bool>("text");
        QTest::addColumn<qsizetype>("size");
        QTest::newRow("binary, empty") << false << qsizetype(0);
        QTest::newRow("binary, 125 bytes") << false << qsizetype(125);
        QTest::newRow("binary, 126 bytes") << false << qsizetype(126);
        QTest::newRow("binary, 65535 bytes") << false << qsizetype(65535);
        QTest::newRow("binary, 64 KB") << false << qsizetype(65536);
        QTest::newRow("binary, 1 MB") << false << qsizetype(1 << 20);
        QTest::newRow("binary, the incoming limit") << false << WebSocketLink::kMaxIncomingMessageBytes;
        QTest::newRow("text, empty") << true << qsizetype(0);
        QTest::newRow("text, 125 bytes") << true << qsizetype(125);
        QTest::newRow("text, 126 bytes") << true << qsizetype(126);
        QTest::newRow("text, 65536 bytes") << true << qsizetype(65536);
    }
    void carriesMessagesBothWaysByteExact() {
        QFETCH(bool, text);
        QFETCH(qsizetype, size);
        QtPeer peer;
        Probe probe;
        probe.link.open(peer.url("ws", "127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 1, kWaitMs);
        QCOMPARE(probe.link.state(), WebSocketLink::State::Open);
        QTRY_VERIFY_WITH_TIMEOUT(peer.socket, kWaitMs);

        const QByteArray up = text ? textOf(size) : bytesOf(size, 1);
        const QByteArray down = text ? textOf(size) : bytesOf(size, 2);
        QVERIFY(text ? probe.link.sendText(up) : probe.link.sendBinary(up));
        QTRY_COMPARE_WITH_TIMEOUT(peer.texts.size() + peer.binaries.size(), 1, kWaitMs);
        QCOMPARE(text ? peer.texts.value(0) : peer.binaries.value(0), up);

        if (text)
            peer.socket->sendTextMessage(QString::fromUtf8(down));
        else
            peer.socket->sendBinaryMessage(down);
        QTRY_COMPARE_WITH_TIMEOUT(probe.texts.size() + probe.binaries.size(), 1, kWaitMs);
        QCOMPARE(text ? probe.texts.value(0) : probe.binaries.value(0), down);
        QCOMPARE(probe.disconnected, 0);
    }

    // The request asks for the URL's path and query as given and carries the extra headers, in a
    // request Qt's server accepts; every frame the client sends is masked.
    void sendsThePathQueryAndExtraHeaders() {
        const QString pathAndQuery = "/speech/recognition/conversation/cognitiveservices/v1"
                                     "?language=zh-CN&format=detailed&token=a%2Bb";
        const QList<WebSocketLink::Header> headers{{"Authorization", "Bearer t0k3n"},
                                                   {"X-ConnectionId", "0123456789abcdef0123456789abcdef"}};
        QtPeer peer;
        Probe probe;
        probe.link.open(peer.url("ws", "127.0.0.1", pathAndQuery), headers);
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(peer.socket, kWaitMs);
        QCOMPARE(peer.request.url().path(), "/speech/recognition/conversation/cognitiveservices/v1");
        QCOMPARE(peer.request.url().query(QUrl::FullyEncoded), "language=zh-CN&format=detailed&token=a%2Bb");
        for (const auto &[name, value] : headers)
            QCOMPARE(peer.request.rawHeader(name), value);

        Raw raw;
        Probe rawProbe;
        rawProbe.link.open(raw.url(pathAndQuery), headers);
        QTRY_COMPARE_WITH_TIMEOUT(rawProbe.connected, 1, kWaitMs);
        const QByteArray request = raw.request();
        QVERIFY2(request.startsWith("GET " + pathAndQuery.toUtf8() + " HTTP/1.1\r\n"), request.constData());
        QCOMPARE(raw.requestHeader("Host"), "127.0.0.1:" + QByteArray::number(raw.port()));
        QCOMPARE(raw.requestHeader("Authorization"), "Bearer t0k3n");
        QCOMPARE(raw.requestHeader("Sec-WebSocket-Version"), "13");
        QCOMPARE(QByteArray::fromBase64(raw.requestHeader("Sec-WebSocket-Key")).size(), 16);
        QVERIFY(rawProbe.link.sendText("{}"));
        QTRY_COMPARE_WITH_TIMEOUT(raw.messages().size(), 1, kWaitMs);
        QVERIFY(!raw.sawMalformedFrame());
        QVERIFY(raw.frames().constFirst().masked);
    }

    // Over TLS to a server whose certificate the trust store holds, for the name asked for.
    void wssCarriesMessagesToATrustedServer_data() {
        QTest::addColumn<QString>("host"); // both are names the certificate holds
        QTest::newRow("by name") << "localhost";
        QTest::newRow("by IP address") << "127.0.0.1";
    }
    void wssCarriesMessagesToATrustedServer() {
        QFETCH(QString, host);
        SKIP_UNLESS_TLS_READY(true);
        QtPeer peer(m_localhost.serverConfig());
        Probe probe;
        probe.link.open(peer.url("wss", host, "/tts?x=1"), {{"X-Test", "1"}});
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(peer.socket, kWaitMs);
        QCOMPARE(peer.request.rawHeader("X-Test"), "1");
        const QByteArray up = bytesOf(70000, 3);
        QVERIFY(probe.link.sendBinary(up));
        QVERIFY(probe.link.sendText("语音"));
        QTRY_COMPARE_WITH_TIMEOUT(peer.texts.size(), 1, kWaitMs);
        QCOMPARE(peer.binaries, QList<QByteArray>{up});
        QCOMPARE(peer.texts.value(0), QByteArray("语音"));
        // A burst the link reads in many TLS records at once, ending in a small message that
        // must not stay behind in the TLS layer's buffer.
        QList<QByteArray> down;
        for (int i = 0; i < 60; ++i)
            down << bytesOf(1 + (i * 7919) % 40000, i);
        down << "end";
        for (const QByteArray &m : std::as_const(down))
            peer.socket->sendBinaryMessage(m);
        QTRY_COMPARE_WITH_TIMEOUT(probe.binaries.size(), down.size(), kWaitMs);
        QCOMPARE(probe.binaries, down);
    }

    // A certificate for another name, or one nobody vouches for: the link never opens.
    void wssRefusesAServerItCannotTrust_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("host");
        QTest::newRow("certificate for another name") << 0 << "localhost";
        QTest::newRow("certificate without the IP address") << 0 << "127.0.0.1";
        QTest::newRow("self-signed, not trusted") << 1 << "localhost";
    }
    void wssRefusesAServerItCannotTrust() {
        QFETCH(int, which);
        QFETCH(QString, host);
        SKIP_UNLESS_TLS_READY(true);
        QtPeer peer((which == 0 ? m_otherName : m_untrusted).serverConfig());
        Probe probe;
        probe.link.open(peer.url("wss", host));
        QTRY_COMPARE_WITH_TIMEOUT(probe.failed, 1, kWaitMs);
        QCOMPARE(probe.connected, 0);
        QCOMPARE(probe.link.handshakeStatus(), 0);
        QVERIFY(!probe.link.errorString().isEmpty());
        QVERIFY(!probe.link.sendText("secret"));
        QVERIFY(!peer.socket);
    }

    // An upgrade the server refuses or answers wrongly fails, with the status when there is one,
    // and the connection is let go.
    void refusedUpgradeFails_data() {
        QTest::addColumn<QByteArray>("answer"); // %ACCEPT%: the right Sec-WebSocket-Accept
        QTest::addColumn<int>("status");        // -1: not checked
        const auto refusal = [](const QByteArray &status) {
            return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: 6\r\n\r\nrefuse";
        };
        QTest::newRow("401") << refusal("401 Unauthorized") << 401;
        QTest::newRow("403") << refusal("403 Forbidden") << 403;
        QTest::newRow("500") << refusal("500 Internal Server Error") << 500;
        QTest::newRow("200 instead of an upgrade") << refusal("200 OK") << 200;
        QTest::newRow("101, wrong Sec-WebSocket-Accept")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: " +
                          Raw::acceptFor("not the key") + "\r\n\r\n")
            << -1;
        QTest::newRow("101 without Upgrade")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: %ACCEPT%\r\n\r\n")
            << -1;
        QTest::newRow("101 with an extension never asked for")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Accept: %ACCEPT%\r\nSec-WebSocket-Extensions: permessage-deflate\r\n\r\n")
            << -1;
        QByteArray endless = "HTTP/1.1 101 Switching Protocols\r\n";
        while (endless.size() <= 2 * WebSocketLink::kMaxHandshakeBytes)
            endless += "X-Filler: " + QByteArray(100, 'f') + "\r\n";
        QTest::newRow("header over the limit, never ending") << endless << -1;
    }
    void refusedUpgradeFails() {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        Raw raw;
        raw.setAnswer(answerWithAccept(raw, answer));
        Probe probe;
        probe.link.open(raw.url());
        QTRY_COMPARE_WITH_TIMEOUT(probe.failed, 1, kWaitMs);
        QCOMPARE(probe.connected, 0);
        if (status >= 0)
            QCOMPARE(probe.link.handshakeStatus(), status);
        QVERIFY(!probe.link.errorString().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QCOMPARE(probe.disconnected, 0);
    }

    // Upgrade answers real servers give, in any case and with more than is needed, open the link.
    void acceptsEveryWellFormedUpgradeAnswer_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("lower-case names")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nupgrade: websocket\r\nconnection: upgrade\r\n"
                          "sec-websocket-accept: %ACCEPT%\r\n\r\n");
        QTest::newRow("mixed-case values, more headers")
            << QByteArray("HTTP/1.1 101 Web Socket Protocol Handshake\r\nServer: test\r\nUpgrade: WebSocket\r\n"
                          "Connection: Upgrade\r\nDate: Fri, 18 Dec 2026 07:00:00 GMT\r\n"
                          "Sec-WebSocket-Accept:   %ACCEPT%  \r\n\r\n");
        QTest::newRow("Connection with more tokens")
            << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                          "Connection: keep-alive, Upgrade\r\nSec-WebSocket-Accept: %ACCEPT%\r\n\r\n");
    }
    void acceptsEveryWellFormedUpgradeAnswer() {
        QFETCH(QByteArray, answer);
        Raw raw;
        raw.setAnswer(answerWithAccept(raw, answer));
        Probe probe;
        QVERIFY2(opens(probe, raw.url()), qPrintable(probe.link.errorString()));
    }

    // The request target is the URL's path and query, encoded; an empty path asks for "/".
    void asksForTheEncodedTarget_data() {
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("empty path") << "" << QByteArray("/");
        QTest::newRow("query only") << "?a=1" << QByteArray("/?a=1");
        QTest::newRow("non-ASCII and a space") << "/语音 x?q=识别" << QByteArray("/%E8%AF%AD%E9%9F%B3%20x?q=%E8%AF%86%E5%88%AB");
    }
    void asksForTheEncodedTarget() {
        QFETCH(QString, pathAndQuery);
        QFETCH(QByteArray, target);
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url(pathAndQuery)));
        QVERIFY2(raw.request().startsWith("GET " + target + " HTTP/1.1\r\n"), raw.request().constData());
    }

    // A header that would end its line early (and so smuggle in lines of its own) is refused
    // before anything is sent.
    void refusesHeadersThatWouldBreakTheRequest_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("CRLF in a value") << QByteArray("X-Token") << QByteArray("a\r\nX-Admin: 1");
        QTest::newRow("LF in a value") << QByteArray("X-Token") << QByteArray("a\nX-Admin: 1");
        QTest::newRow("CR in a name") << QByteArray("X-Token\r") << QByteArray("a");
        QTest::newRow("NUL in a value") << QByteArray("X-Token") << QByteArray("a\0X-Admin: 1", 12);
    }
    void refusesHeadersThatWouldBreakTheRequest() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        Raw raw;
        Probe probe;
        probe.link.open(raw.url(), {{"Authorization", "Bearer t"}, {name, value}});
        QTRY_COMPARE_WITH_TIMEOUT(probe.failed, 1, kWaitMs);
        QCOMPARE(probe.connected, 0);
        QVERIFY(!raw.request().contains("X-Admin"));
        QVERIFY(!raw.isUpgraded());
    }

    void nothingListeningFails() {
        quint16 port = 0;
        {
            QTcpServer probePort;
            QVERIFY(probePort.listen(QHostAddress::LocalHost, 0));
            port = probePort.serverPort();
        }
        Probe probe;
        probe.link.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
        QTRY_COMPARE_WITH_TIMEOUT(probe.failed, 1, kWaitMs);
        QCOMPARE(probe.connected, 0);
        QCOMPARE(probe.link.handshakeStatus(), 0);
        QVERIFY(!probe.link.errorString().isEmpty());
    }

    // A frame no server may send ends the link: a close with the code RFC 6455 names for it (a
    // protocol error may also just drop the connection), and nothing of it is delivered.
    void hostileFrameEndsTheLink_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::newRow("masked") << Raw::frame(Raw::Text, "hi", true, 0, true) << 1002;
        QTest::newRow("RSV1 set") << Raw::frame(Raw::Text, "hi", true, 4) << 1002;
        QTest::newRow("RSV2 set") << Raw::frame(Raw::Binary, "hi", true, 2) << 1002;
        QTest::newRow("RSV3 set") << Raw::frame(Raw::Text, "hi", true, 1) << 1002;
        QTest::newRow("unknown data opcode") << Raw::frame(0x3, "hi") << 1002;
        QTest::newRow("unknown control opcode") << Raw::frame(0xB, "hi") << 1002;
        QTest::newRow("fragmented ping") << Raw::frame(Raw::Ping, "hi", false) << 1002;
        QTest::newRow("control frame over 125 bytes") << Raw::frame(Raw::Ping, QByteArray(126, 'p')) << 1002;
        QTest::newRow("continuation without a start") << Raw::frame(Raw::Continuation, "hi") << 1002;
        QTest::newRow("64-bit length with its top bit set")
            << Raw::frameHeader(Raw::Binary, quint64(1) << 63) + QByteArray("hi") << 1002;
        QTest::newRow("close frame of one byte") << Raw::frame(Raw::Close, "x") << 1002;
        QTest::newRow("new message inside a fragmented one")
            << Raw::frame(Raw::Text, "h", false) + Raw::frame(Raw::Text, "i") << 1002;
        QTest::newRow("invalid UTF-8") << Raw::frame(Raw::Text, "ok \xC3\x28") << 1007;
        QTest::newRow("overlong UTF-8") << Raw::frame(Raw::Text, "\xC0\xAF") << 1007;
        QTest::newRow("UTF-16 surrogate in UTF-8") << Raw::frame(Raw::Text, "\xED\xA0\x80") << 1007;
        QTest::newRow("text ends inside a character")
            << Raw::frame(Raw::Text, "ok \xE8", false) + Raw::frame(Raw::Continuation, "") << 1007;
    }
    void hostileFrameEndsTheLink() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.write(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        if (code == 1002)
            QTRY_VERIFY2_WITH_TIMEOUT(closedWithOrDropped(raw, code),
                                      qPrintable(QString::number(raw.closeCodeReceived())), kWaitMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), code, kWaitMs);
        QVERIFY2(probe.link.closeCode() == code || probe.link.closeCode() == 1006,
                 qPrintable(QString::number(probe.link.closeCode())));
        QVERIFY(probe.texts.isEmpty() && probe.binaries.isEmpty());
        QVERIFY(!raw.sawMalformedFrame());
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QCOMPARE(probe.disconnected, 1);
    }

    // A message over the limit closes the link with 1009 as soon as it is known to be too large:
    // a frame that declares it is refused before its payload comes (the rest never does here).
    void messageOverTheLimitClosesWith1009_data() {
        QTest::addColumn<QByteArray>("bytes");
        const qsizetype limit = WebSocketLink::kMaxIncomingMessageBytes;
        QTest::newRow("declared in one frame")
            << Raw::frameHeader(Raw::Binary, quint64(limit) + 1) + bytesOf(64 * 1024);
        QTest::newRow("declared as huge as the length field allows")
            << Raw::frameHeader(Raw::Text, quint64(1) << 62) + textOf(1024);
        constexpr qsizetype kPiece = 256 * 1024;
        QByteArray fragments = Raw::frame(Raw::Binary, bytesOf(kPiece), false);
        for (qsizetype gathered = kPiece; gathered <= limit; gathered += kPiece)
            fragments += Raw::frame(Raw::Continuation, bytesOf(kPiece), false);
        QTest::newRow("gathered from fragments, never finished") << fragments;
    }
    void messageOverTheLimitClosesWith1009() {
        QFETCH(QByteArray, bytes);
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.write(bytes);
        QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), 1009, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QVERIFY(probe.texts.isEmpty() && probe.binaries.isEmpty());
    }

    // A text message in three fragments, cut inside a character, with a ping between them: one
    // whole message, and a pong (masked) carrying the ping's payload.
    void joinsFragmentsAndAnswersPingsBetweenThem() {
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        const QByteArray message = "识别结果：语音";
        raw.write(Raw::frame(Raw::Text, message.left(4), false) + Raw::frame(Raw::Ping, "ping-42") +
                  Raw::frame(Raw::Continuation, message.mid(4, 7), false) +
                  Raw::frame(Raw::Continuation, message.mid(11), true) + Raw::frame(Raw::Ping, ""));
        QTRY_COMPARE_WITH_TIMEOUT(probe.texts.size(), 1, kWaitMs);
        QCOMPARE(probe.texts.value(0), message);
        QTRY_COMPARE_WITH_TIMEOUT(raw.frames().size(), 2, kWaitMs);
        const QList<Raw::Frame> frames = raw.frames();
        for (const auto &[i, payload] : {std::pair{0, QByteArray("ping-42")}, std::pair{1, QByteArray()}}) {
            QCOMPARE(frames[i].opcode, int(Raw::Pong));
            QVERIFY(frames[i].fin && frames[i].masked);
            QCOMPARE(frames[i].payload, payload);
        }
        QVERIFY(!raw.sawMalformedFrame());
        QCOMPARE(probe.link.state(), WebSocketLink::State::Open);
        QCOMPARE(probe.disconnected, 0);
    }

    // Frames whose headers and payloads come one byte at a time (over TLS: one record each), each
    // read on its own, parse as if they had come whole (a 16-bit and a 64-bit length form among
    // them).
    void parsesFramesCutIntoSingleBytes_data() { secureOrNot(); }
    void parsesFramesCutIntoSingleBytes() {
        QFETCH(bool, secure);
        SKIP_UNLESS_TLS_READY(secure);
        Raw raw(serverTls(secure));
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        const QByteArray text = textOf(130);
        const QByteArray binary = bytesOf(70000, 5);
        const QByteArray bytes = Raw::frame(Raw::Text, text) + Raw::frame(Raw::Binary, binary);
        const qsizetype byteWise = 4 + text.size() + 10 + 16; // the text frame, the binary's header
        for (qsizetype i = 0; i < byteWise; ++i) {
            raw.write(bytes.mid(i, 1));
            QTRY_VERIFY_WITH_TIMEOUT(!probe.link.hasUnreadInput(), kWaitMs);
        }
        raw.write(bytes.mid(byteWise));
        QTRY_COMPARE_WITH_TIMEOUT(probe.binaries.size(), 1, kWaitMs);
        QCOMPARE(probe.texts, QList<QByteArray>{text});
        QCOMPARE(probe.binaries.value(0), binary);
    }

    // The server closes: the link reports the code and reason it sent and answers with a close
    // frame of its own.
    void reportsTheServersClose_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("1000") << 1000 << QByteArray();
        QTest::newRow("1001 with a reason") << 1001 << QByteArray("going away");
        QTest::newRow("4000 with a Chinese reason") << 4000 << QByteArray("会话已结束");
    }
    void reportsTheServersClose() {
        QFETCH(int, code);
        QFETCH(QByteArray, reason);
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.sendClose(quint16(code), reason);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QCOMPARE(int(probe.link.closeCode()), code);
        QCOMPARE(probe.link.closeReason(), QString::fromUtf8(reason));
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QVERIFY2(raw.closeCodeReceived() != 0, "the link did not answer the close");
        QCOMPARE(probe.disconnected, 1);
        QVERIFY(!probe.link.sendText("late"));
    }

    // What the server sent before it ended the connection is delivered before the end is
    // reported: ended by a close frame, or by the TCP connection closing without one (1006).
    void deliversWhatCameBeforeTheEnd_data() {
        QTest::addColumn<bool>("closeFrame");
        QTest::addColumn<int>("code");
        QTest::newRow("close frame") << true << 1000;
        QTest::newRow("connection closed, no close frame") << false << 1006;
    }
    void deliversWhatCameBeforeTheEnd() {
        QFETCH(bool, closeFrame);
        QFETCH(int, code);
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        QList<QByteArray> deliveredAtTheEnd;
        connect(&probe.link, &WebSocketLink::disconnected, this, [&] { deliveredAtTheEnd = probe.binaries; });
        const QByteArray last = bytesOf(100000, 9);
        raw.write(Raw::frame(Raw::Binary, "first") + Raw::frame(Raw::Binary, last));
        if (closeFrame)
            raw.sendClose(1000);
        raw.dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QCOMPARE(deliveredAtTheEnd, (QList<QByteArray>{"first", last}));
        QCOMPARE(int(probe.link.closeCode()), code);
        QCOMPARE(probe.link.state(), WebSocketLink::State::Closed);
        QVERIFY(!probe.link.sendBinary("late"));
    }

    // abort() and the link's destruction drop an open connection at once, and report nothing.
    void abortAndDestructionDropTheConnectionQuietly_data() {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("abort()") << false;
        QTest::newRow("destroyed") << true;
    }
    void abortAndDestructionDropTheConnectionQuietly() {
        QFETCH(bool, destroy);
        Raw raw;
        auto probe = std::make_unique<Probe>();
        QVERIFY(opens(*probe, raw.url()));
        int reports = 0;
        for (auto signal : {&WebSocketLink::disconnected, &WebSocketLink::failed})
            connect(&probe->link, signal, this, [&reports] { ++reports; });
        if (destroy) {
            probe.reset();
        } else {
            probe->link.abort();
            QCOMPARE(probe->link.state(), WebSocketLink::State::Closed);
            QVERIFY(!probe->link.sendText("after abort"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QCOMPARE(reports, 0);
        QVERIFY(raw.frames().isEmpty());
    }

    // close(): the server gets the code and reason; the link is gone once the server answers,
    // not before.
    void closeEndsOnceTheServerAnswers() {
        Raw raw;
        raw.setAnswersClose(false);
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        probe.link.close(4001, "用户停止");
        QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), 4001, kWaitMs);
        const Raw::Frame closeFrame = raw.frames().constLast();
        QCOMPARE(closeFrame.payload, Raw::closePayload(4001, "用户停止"));
        QVERIFY(closeFrame.masked);
        QCOMPARE(probe.disconnected, 0);
        QVERIFY(!probe.link.sendText("after close"));
        raw.sendClose(4001);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QCOMPARE(int(probe.link.closeCode()), 4001);
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QCOMPARE(probe.disconnected, 1);
    }

    // close() while another thread is sending: every message the link accepted goes out before
    // its close frame, nothing after it, and the sender is refused from then on.
    void sendsNothingAfterItsCloseFrame() {
        constexpr int kBeforeClose = 1000, kAtMost = 1000000;
        Raw raw;
        raw.setAnswersClose(false);
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        QSemaphore underWay;
        std::atomic<int> accepted{0};
        std::atomic<bool> refused{false};
        std::unique_ptr<QThread> sender(QThread::create([&] {
            for (int i = 0; i < kAtMost && !refused; ++i) {
                if (probe.link.sendBinary(QByteArray::number(i)))
                    ++accepted;
                else
                    refused = true;
                if (i == kBeforeClose)
                    underWay.release();
            }
        }));
        sender->start();
        QVERIFY(underWay.tryAcquire(1, kWaitMs));
        probe.link.close(1000, "done"); // while the sender is still at it
        QTRY_VERIFY_WITH_TIMEOUT(sender->isFinished(), kWaitMs);
        QVERIFY2(refused, "the link kept taking messages after close()");
        QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), 1000, kWaitMs);
        const QList<Raw::Frame> frames = raw.frames();
        QCOMPARE(frames.constLast().opcode, int(Raw::Close));
        QCOMPARE(raw.messages().size(), accepted.load());
        for (int i = 0; i < raw.messages().size(); ++i)
            QCOMPARE(raw.messages()[i], QByteArray::number(i));
        raw.sendClose(1000);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QCOMPARE(raw.frames().size(), frames.size());
    }

    // A close reason longer than a close frame holds is cut to fit, at a character's boundary.
    void cutsALongCloseReasonBetweenCharacters() {
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        QByteArray reason = "a";
        while (reason.size() < 200)
            reason += "语";
        probe.link.close(1000, reason);
        QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), 1000, kWaitMs);
        const QByteArray sent = raw.frames().constLast().payload.mid(2);
        QVERIFY(sent.size() <= 123);
        QVERIFY(reason.startsWith(sent));
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = utf8.decode(sent);
        QVERIFY2(!utf8.hasError(), "the reason was cut inside a character");
        QVERIFY(decoded.size() >= 40); // cut to fit, not dropped
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
    }

    // A server that never answers the close: the link lets go after its grace period anyway.
    void closeGivesUpOnASilentServer() {
        Raw raw;
        raw.setAnswersClose(false);
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        probe.link.close();
        QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), 1000, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, WebSocketLink::kCloseGraceMs + kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QCOMPARE(probe.link.state(), WebSocketLink::State::Closed);
    }

    // Four threads send at once while the server sends to the client: every message arrives
    // whole, and each thread's in the order it sent them.
    void sendsFromManyThreadsArriveWholeAndInOrder_data() { secureOrNot(); }
    void sendsFromManyThreadsArriveWholeAndInOrder() {
        QFETCH(bool, secure);
        SKIP_UNLESS_TLS_READY(secure);
        constexpr int kThreads = 4, kEach = 500, kDown = 500;
        const auto message = [](int thread, int seq) {
            QByteArray m(8, Qt::Uninitialized);
            qToBigEndian<quint32>(quint32(thread), m.data());
            qToBigEndian<quint32>(quint32(seq), m.data() + 4);
            return m + bytesOf(16 + (seq * 37 + thread * 101) % 3000, thread * kEach + seq);
        };
        QtPeer peer(serverTls(secure));
        Probe probe;
        probe.link.open(secure ? peer.url("wss", "localhost") : peer.url("ws", "127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 1, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(peer.socket, kWaitMs);

        QAtomicInt refused;
        std::vector<std::unique_ptr<QThread>> senders;
        for (int t = 0; t < kThreads; ++t) {
            senders.emplace_back(QThread::create([&, t] {
                for (int s = 0; s < kEach; ++s) {
                    if (!probe.link.sendBinary(message(t, s)))
                        refused.ref();
                }
            }));
            senders.back()->start();
        }
        // Pongs the link's thread writes fall between the senders' frames, never inside one.
        int pongs = 0;
        QObject::connect(peer.socket, &QWebSocket::pong, &peer.server, [&] { ++pongs; });
        for (int i = 0; i < kDown; ++i) {
            peer.socket->sendTextMessage(QStringLiteral("下行 %1").arg(i));
            if (i % 10 == 0)
                peer.socket->ping(QByteArray::number(i));
        }
        for (auto &s : senders)
            QTRY_VERIFY_WITH_TIMEOUT(s->isFinished(), kWaitMs);
        QCOMPARE(refused.loadRelaxed(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(peer.binaries.size(), kThreads * kEach, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(probe.texts.size(), kDown, kWaitMs);

        QList<int> next(kThreads, 0);
        for (const QByteArray &m : std::as_const(peer.binaries)) {
            QVERIFY(m.size() >= 8);
            const int t = int(qFromBigEndian<quint32>(m.constData()));
            QVERIFY(t >= 0 && t < kThreads);
            QCOMPARE(m, message(t, next[t]));
            ++next[t];
        }
        for (int i = 0; i < kDown; ++i)
            QCOMPARE(probe.texts[i], QStringLiteral("下行 %1").arg(i).toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(pongs, kDown / 10, kWaitMs);
    }

    // A server that stops reading while 3 MB are sent: the sender is not held up (what the
    // socket cannot take waits in the link), and once the server reads again everything arrives,
    // whole and in order.
    void keepsWhatASlowServerCannotTakeYet_data() { secureOrNot(); }
    void keepsWhatASlowServerCannotTakeYet() {
        QFETCH(bool, secure);
        SKIP_UNLESS_TLS_READY(secure);
        constexpr int kMessages = 48;
        constexpr qsizetype kSize = 64 * 1024;
        static_assert(kMessages * kSize < WebSocketLink::kMaxPendingOutputBytes);
        Raw raw(serverTls(secure));
        raw.limitReceiveBuffer(64 * 1024);
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.pauseReading(true);
        QAtomicInt refused;
        std::unique_ptr<QThread> sender(QThread::create([&] {
            for (int i = 0; i < kMessages; ++i) {
                if (!probe.link.sendBinary(bytesOf(kSize, i)))
                    refused.ref();
            }
        }));
        sender->start();
        QTRY_VERIFY_WITH_TIMEOUT(sender->isFinished(), kWaitMs);
        QCOMPARE(refused.loadRelaxed(), 0);
        QVERIFY(raw.bytesWaitingInKernel() > 0); // the server really left them on its socket
        raw.pauseReading(false);
        QTRY_COMPARE_WITH_TIMEOUT(raw.messages().size(), kMessages, kWaitMs);
        const QList<QByteArray> got = raw.messages();
        for (int i = 0; i < kMessages; ++i)
            QVERIFY2(got[i] == bytesOf(kSize, i), qPrintable(QString("message %1 differs").arg(i)));
        QVERIFY(!raw.sawMalformedFrame());
        QCOMPARE(probe.disconnected, 0);
    }

    // As the speech client uses it: the link made on a thread of its own, which opens, reads and
    // closes it, while another thread sends; a message goes out at once even while the link's
    // thread is busy with something else.
    void worksFromAThreadOfItsOwn() {
        Raw raw;
        QThread linkThread;
        linkThread.start();
        QObject anchor; // runs calls on the link's thread
        anchor.moveToThread(&linkThread);
        QSemaphore busy, done;
        WebSocketLink *link = nullptr;
        const auto stop = qScopeGuard([&] {
            done.release();
            QMetaObject::invokeMethod(&anchor, [&] { delete link; }, Qt::BlockingQueuedConnection);
            linkThread.quit();
            linkThread.wait();
        });
        int connected = 0, disconnected = 0;
        QList<QByteArray> received;
        QMetaObject::invokeMethod(&anchor, [&] {
            link = new WebSocketLink;
            // Reports come to this (the test's) thread.
            connect(link, &WebSocketLink::connected, this, [&] { ++connected; });
            connect(link, &WebSocketLink::disconnected, this, [&] { ++disconnected; });
            connect(link, &WebSocketLink::binaryMessageReceived, this, [&](const QByteArray &m) { received << m; });
            link->open(raw.url());
        }, Qt::BlockingQueuedConnection);
        QTRY_COMPARE_WITH_TIMEOUT(connected, 1, kWaitMs);

        // The link's thread waits here until the server has had every message.
        QMetaObject::invokeMethod(&anchor, [&] {
            busy.release();
            done.acquire();
        });
        QVERIFY(busy.tryAcquire(1, kWaitMs));
        for (int i = 0; i < 100; ++i)
            QVERIFY(link->sendBinary(bytesOf(1000 + i, i)));
        raw.write(Raw::frame(Raw::Binary, bytesOf(300000, 7)));
        QTRY_COMPARE_WITH_TIMEOUT(raw.messages().size(), 100, kWaitMs);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(raw.messages().at(i), bytesOf(1000 + i, i));
        QVERIFY(received.isEmpty());
        done.release();
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 1, kWaitMs);
        QCOMPARE(received.value(0), bytesOf(300000, 7));

        QMetaObject::invokeMethod(&anchor, [&] { link->close(4002, "bye"); });
        QTRY_COMPARE_WITH_TIMEOUT(disconnected, 1, kWaitMs);
        QCOMPARE(raw.closeCodeReceived(), 4002);
    }

    // A frame that comes in the same read as the upgrade's answer is not lost: it is delivered
    // (or answered, for a ping) right after connected().
    void takesFramesThatCameWithTheUpgrade() {
        Raw raw;
        raw.setAnswer([](const QByteArray &request) {
            return Raw::switchingProtocols(request) + Raw::frame(Raw::Text, "已连接") + Raw::frame(Raw::Ping, "p");
        });
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        QTRY_COMPARE_WITH_TIMEOUT(probe.texts, QList<QByteArray>{"已连接"}, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(raw.frames().size(), 1, kWaitMs);
        QCOMPARE(raw.frames().constFirst().opcode, int(Raw::Pong));
        QCOMPARE(raw.frames().constFirst().payload, QByteArray("p"));
    }

    // A link that closed opens again, on another server, as if new.
    void opensAgainAfterItClosed() {
        Probe probe;
        {
            Raw first;
            QVERIFY(opens(probe, first.url()));
            first.sendClose(4000, "换一个");
            QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        }
        Raw second;
        probe.link.open(second.url());
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 2, kWaitMs);
        QCOMPARE(probe.link.state(), WebSocketLink::State::Open);
        QVERIFY(probe.link.sendText("again"));
        second.write(Raw::frame(Raw::Binary, "back"));
        QTRY_COMPARE_WITH_TIMEOUT(second.messages(), QList<QByteArray>{"again"}, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(probe.binaries, QList<QByteArray>{"back"}, kWaitMs);
        second.dropConnection();
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 2, kWaitMs);
        QCOMPARE(int(probe.link.closeCode()), 1006); // not the first connection's 4000
        QCOMPARE(probe.link.closeReason(), QString());
        QCOMPARE(probe.failed, 0);
    }

    // A link may be deleted from its own last report, as its owner lets go of it there.
    void mayBeDeletedFromItsLastReport_data() {
        QTest::addColumn<int>("end");
        QTest::newRow("the server closes") << 0;
        QTest::newRow("close() answered") << 1;
        QTest::newRow("connection lost") << 2;
        QTest::newRow("upgrade refused") << 3;
    }
    void mayBeDeletedFromItsLastReport() {
        QFETCH(int, end);
        Raw raw;
        if (end == 3)
            raw.setAnswer([](const QByteArray &) { return QByteArray("HTTP/1.1 403 Forbidden\r\n\r\n"); });
        auto probe = std::make_unique<Probe>();
        for (auto signal : {&WebSocketLink::disconnected, &WebSocketLink::failed})
            connect(&probe->link, signal, this, [&probe] { probe.reset(); });
        probe->link.open(raw.url());
        if (end == 3) {
            QTRY_VERIFY_WITH_TIMEOUT(!probe, kWaitMs);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(probe && probe->connected == 1, kWaitMs);
        if (end == 0)
            raw.sendClose(1000);
        else if (end == 1)
            probe->link.close();
        else
            raw.dropConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!probe, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
    }

    // The grace period of a close belongs to that connection: once the link was aborted or
    // opened again, it never ends the next one.
    void closeGraceEndsWithItsConnection_data() {
        QTest::addColumn<bool>("abortFirst");
        QTest::newRow("abort, then open") << true;
        QTest::newRow("open again") << false;
    }
    void closeGraceEndsWithItsConnection() {
        QFETCH(bool, abortFirst);
        Raw first;
        first.setAnswersClose(false);
        TimedProbe probe;
        QVERIFY(opens(probe, first.url()));
        probe.link.close();
        QTRY_COMPARE_WITH_TIMEOUT(first.closeCodeReceived(), 1000, kWaitMs);
        QVERIFY(probe.grace()->isActive());
        if (abortFirst)
            probe.link.abort();
        Raw second;
        probe.link.open(second.url());
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 2, kWaitMs);
        QVERIFY(!probe.grace()->fire()); // nothing of the first connection waits any more
        QCOMPARE(probe.link.state(), WebSocketLink::State::Open);
        QVERIFY(probe.link.sendText("still here"));
        QTRY_COMPARE_WITH_TIMEOUT(second.messages(), QList<QByteArray>{"still here"}, kWaitMs);
        QCOMPARE(probe.disconnected, 0);
    }

    // A server that pings without end and reads nothing: the link answers only the latest ping
    // while an earlier pong still waits, so what waits for the server stays small, and the link
    // ends once the server has taken nothing for its stall bound.
    void answersOnlyTheLatestPingToAPeerThatDoesNotRead() {
        Raw raw;
        raw.limitReceiveBuffer(4096);
        TimedProbe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.pauseReading(true);
        // Pongs for every one of 150,000 pings would be some 20 MB, far more than the kernel holds.
        const QByteArray thousandPings = Raw::frame(Raw::Ping, QByteArray(125, 'p')).repeated(1000);
        for (int i = 0; i < 150; ++i)
            raw.write(thousandPings);
        raw.write(Raw::frame(Raw::Text, "done"));
        QTRY_COMPARE_WITH_TIMEOUT(probe.texts, QList<QByteArray>{"done"}, 4 * kWaitMs);
        QVERIFY2(probe.link.pendingOutput() < 1024, qPrintable(QString::number(probe.link.pendingOutput())));
        QCOMPARE(probe.disconnected, 0);
        // The first look sees what was taken before it.
        const int looks = probe.watchUntilItEnds(2 * kStallLooks);
        QCOMPARE(probe.disconnected, 1);
        QVERIFY2(looks >= kStallLooks && looks <= kStallLooks + 1, qPrintable(QString::number(looks)));
        QVERIFY(probe.link.gaveUp());
        QVERIFY2(probe.link.errorString().contains("15 s"), qPrintable(probe.link.errorString()));
        QCOMPARE(int(probe.link.closeCode()), 1006);
    }

    // A server that accepts and never reads: sends are refused once the link holds its bound,
    // and the link ends after its stall bound; a server that reads slowly is not ended.
    void aPeerThatNeverReadsEndsTheLink_data() { secureOrNot(); }
    void aPeerThatNeverReadsEndsTheLink() {
        QFETCH(bool, secure);
        SKIP_UNLESS_TLS_READY(secure);
        Raw raw(serverTls(secure));
        raw.limitReceiveBuffer(64 * 1024);
        TimedProbe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.pauseReading(true);
        const QByteArray chunk = bytesOf(64 * 1024);
        const auto fill = [&] {
            int accepted = 0;
            while (accepted < 1000 && probe.link.sendBinary(chunk))
                ++accepted;
            return accepted < 1000;
        };
        QVERIFY(fill());
        QVERIFY(!probe.link.sendText("more"));
        QVERIFY(probe.link.pendingOutput() >= WebSocketLink::kMaxPendingOutputBytes);
        QVERIFY(probe.link.pendingOutput() <= WebSocketLink::kMaxPendingOutputBytes + chunk.size() + 14);
        // Taking a little now and then keeps it open.
        for (int i = 0; i < 2 * kStallLooks; ++i) {
            if (i % 5 == 0) {
                const qsizetype before = probe.link.pendingOutput();
                raw.pauseReading(false);
                QTRY_VERIFY_WITH_TIMEOUT(probe.link.pendingOutput() < before, kWaitMs);
                raw.pauseReading(true);
                QVERIFY(fill());
                raw.write(Raw::frame(Raw::Text, "{}")); // and the peer still talks
            }
            probe.watch()->fire();
        }
        QVERIFY2(probe.disconnected == 0, qPrintable(probe.link.errorString()));
        const int looks = probe.watchUntilItEnds(2 * kStallLooks);
        QCOMPARE(probe.disconnected, 1);
        QVERIFY2(looks <= kStallLooks + 1, qPrintable(QString::number(looks)));
        QVERIFY(probe.link.gaveUp());
        QVERIFY2(probe.link.errorString().contains("took nothing"), qPrintable(probe.link.errorString()));
        QVERIFY(!probe.link.sendBinary(chunk));
    }

    // A server that starts a message and then sends empty continuation frames for ever: the
    // link closes with 1008 once the message has been under way for its bound.
    void endlessFragmentsEndTheLink() {
        Raw raw;
        TimedProbe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.write(Raw::frame(Raw::Text, "a", false) + Raw::frame(Raw::Ping, "started"));
        QTRY_COMPARE_WITH_TIMEOUT(raw.frames().size(), 1, kWaitMs); // the pong: the start was read
        const QByteArray empties = Raw::frame(Raw::Continuation, {}, false).repeated(2000);
        constexpr int kLooks = WebSocketLink::kMessageDeadlineMs / WebSocketLink::kWatchIntervalMs;
        int pongs = 1;
        const int looks = probe.watchUntilItEnds(3 * kLooks, [&] {
            raw.write(empties + Raw::frame(Raw::Ping, "busy"));
            ++pongs;
            QTRY_COMPARE_WITH_TIMEOUT(raw.frames().size(), pongs, kWaitMs); // the link read them
        });
        QVERIFY2(looks >= kLooks && looks <= kLooks + 1,
                 qPrintable(QString::number(looks) + " " + probe.link.errorString()));
        QTRY_COMPARE_WITH_TIMEOUT(raw.closeCodeReceived(), 1008, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QVERIFY(probe.link.gaveUp());
        QVERIFY(probe.link.closedHere());
        QVERIFY(probe.texts.isEmpty());
    }

    // A server silent for the ping interval gets a ping; one that then stays silent past the
    // pong deadline ends the link, one that answers keeps it.
    void pingsASilentPeer_data() {
        QTest::addColumn<bool>("answers");
        QTest::newRow("answers") << true;
        QTest::newRow("silent") << false;
    }
    void pingsASilentPeer() {
        QFETCH(bool, answers);
        Raw raw;
        TimedProbe probe;
        QVERIFY(opens(probe, raw.url()));
        constexpr int kPingLooks = WebSocketLink::kPingIntervalMs / WebSocketLink::kWatchIntervalMs;
        constexpr int kPongLooks = WebSocketLink::kPongDeadlineMs / WebSocketLink::kWatchIntervalMs;
        for (int i = 0; i < kPingLooks; ++i)
            QVERIFY(probe.watch()->fire());
        QTRY_COMPARE_WITH_TIMEOUT(raw.frames().size(), 1, kWaitMs);
        QCOMPARE(raw.frames().constFirst().opcode, int(Raw::Ping));
        if (answers) {
            raw.write(Raw::frame(Raw::Pong, raw.frames().constFirst().payload));
            QTRY_VERIFY_WITH_TIMEOUT(!probe.link.hasUnreadInput(), kWaitMs);
            QTest::qWait(0);
        }
        const int looks = probe.watchUntilItEnds(kPongLooks + 1);
        QCOMPARE(probe.disconnected, answers ? 0 : 1);
        if (!answers) {
            QCOMPARE(looks, kPongLooks);
            QVERIFY(probe.link.gaveUp());
            QVERIFY2(probe.link.errorString().contains("ping"), qPrintable(probe.link.errorString()));
        }
    }

    // Through an IPv6 address that names its interface (wss://[::1%25lo]): the certificate is
    // still checked for the address, and neither the check nor the Host header carries the zone.
    void wssChecksTheNameThroughAnAddressWithAZone_data() {
        QTest::addColumn<bool>("rightName");
        QTest::newRow("certificate for another name") << false;
        QTest::newRow("certificate for ::1") << true;
    }
    void wssChecksTheNameThroughAnAddressWithAZone() {
        QFETCH(bool, rightName);
        SKIP_UNLESS_TLS_READY(true);
        Raw raw((rightName ? m_localhost : m_otherName).serverConfig(), nullptr, QHostAddress::LocalHostIPv6);
        if (!raw.isListening())
            QSKIP("no IPv6 loopback here");
        const QUrl url(QStringLiteral("wss://[::1%25lo]:%1/stt").arg(raw.port()));
        QVERIFY2(url.isValid(), qPrintable(url.errorString()));
        Probe probe;
        probe.link.open(url, {{"Authorization", "Bearer secret"}});
        if (!rightName) {
            QTRY_COMPARE_WITH_TIMEOUT(probe.failed, 1, kWaitMs);
            QCOMPARE(probe.connected, 0);
            QVERIFY(raw.request().isEmpty()); // the token never left
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(probe.connected, 1, kWaitMs);
        QCOMPARE(raw.requestHeader("Host"), "[::1]:" + QByteArray::number(raw.port()));
    }

    // A send into a connection the peer has closed reports the failure, and the link then
    // reports the loss.
    void aFailedWriteIsReported() {
        Raw raw;
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        raw.dropConnection(); // the socket is closed at once: nothing waits to be written
        QVERIFY(raw.isConnectionGone());
        // No events run here: the link has not read the end yet. The kernel takes the first
        // sends (the peer answers with a reset); once a write fails, that send says so: every
        // send that reported success was written whole.
        bool refused = false;
        QDeadlineTimer deadline(kWaitMs);
        for (int i = 0; !refused && !deadline.hasExpired(); ++i) {
            refused = !probe.link.sendBinary(bytesOf(1000, i));
            if (!refused) {
                QCOMPARE(probe.link.pendingOutput(), 0);
                QThread::yieldCurrentThread();
            }
        }
        QVERIFY(refused);
        QTRY_COMPARE_WITH_TIMEOUT(probe.disconnected, 1, kWaitMs);
        QCOMPARE(int(probe.link.closeCode()), 1006);
        QVERIFY(!probe.link.gaveUp());
    }

    // Nothing goes out before the link is open: not while idle, nor during the upgrade.
    void refusesToSendBeforeItIsOpen() {
        Raw raw;
        raw.setAnswer([](const QByteArray &) { return QByteArray(); }); // the upgrade never completes
        Probe probe;
        QVERIFY(!probe.link.sendText("idle"));
        QVERIFY(!probe.link.sendBinary("idle"));
        probe.link.open(raw.url());
        QTRY_VERIFY_WITH_TIMEOUT(raw.isUpgraded(), kWaitMs); // the request arrived
        QCOMPARE(probe.link.state(), WebSocketLink::State::Connecting);
        QVERIFY(!probe.link.sendText("early"));
        QVERIFY(!probe.link.sendBinary("early"));
        probe.link.abort();
        QTRY_VERIFY_WITH_TIMEOUT(raw.isConnectionGone(), kWaitMs);
        QVERIFY(raw.frames().isEmpty() && !raw.sawMalformedFrame());
        QCOMPARE(probe.connected + probe.failed + probe.disconnected, 0);
    }

    // Bytes from the server that the link's thread has not read yet show from any thread, before
    // the event loop runs; once it has read them they no longer do.
    void reportsUnreadInput_data() { secureOrNot(); }
    void reportsUnreadInput() {
        QFETCH(bool, secure);
        SKIP_UNLESS_TLS_READY(secure);
        Raw raw(serverTls(secure));
        Probe probe;
        QVERIFY(opens(probe, raw.url()));
        QTRY_VERIFY_WITH_TIMEOUT(!probe.link.hasUnreadInput(), kWaitMs);
        raw.write(Raw::frame(Raw::Binary, "abc"));
        // No event processing here: only the kernel moves the bytes.
        QDeadlineTimer deadline(kWaitMs);
        while (!probe.link.hasUnreadInput() && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY(probe.link.hasUnreadInput());
        QVERIFY(probe.binaries.isEmpty());
        bool seenFromAnotherThread = false;
        std::unique_ptr<QThread> other(QThread::create([&] { seenFromAnotherThread = probe.link.hasUnreadInput(); }));
        other->start();
        QVERIFY(other->wait(kWaitMs));
        QVERIFY(seenFromAnotherThread);
        QTRY_COMPARE_WITH_TIMEOUT(probe.binaries, QList<QByteArray>{"abc"}, kWaitMs);
        QVERIFY(!probe.link.hasUnreadInput());
    }

private:
    bool tlsReady() const { return m_tlsReady && QSslSocket::supportsSsl(); }
    // The trusted localhost certificate for a wss:// server; none for ws://.
    std::optional<QSslConfiguration> serverTls(bool secure) const {
        return secure ? std::optional(m_localhost.serverConfig()) : std::nullopt;
    }
    static void secureOrNot() {
        QTest::addColumn<bool>("secure");
        QTest::newRow("ws") << false;
        QTest::newRow("wss") << true;
    }

    std::unique_ptr<QTemporaryDir> m_certs;
    Certificate m_localhost, m_otherName, m_untrusted;
    bool m_tlsReady = false;
    bool m_hadCertFile = false;
    QByteArray m_oldCertFile;
};

VELQO_TEST(TestWebSocketLink)
#include "TestWebSocketLink.moc"
