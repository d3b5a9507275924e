#include <QElapsedTimer>
#include <QTest>

#include "HostileHttpServer.h"
#include "NetFixture.h"
#include "support/StderrCapture.h"
#include "support/TestRegistry.h"

namespace {

constexpr qint64 kHugeBody = 50 * 1024 * 1024;
constexpr qint64 kLogBudget = 64 * 1024; // the log of one call, whatever its reply
// What the kernel's socket buffers on the loopback hold between server and client at most.
constexpr qint64 kSocketSlack = 16 * 1024 * 1024;

} // namespace

class TestHostileReplies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A 50 MB reply is refused as a failure once the client has read the limit's worth of it,
    // whatever its framing says: the server gets out no more than the limit and what the socket
    // buffers hold, never the body's end. The log holds no more than a bounded prefix.
    void hugeReplyIsRefused_data() {
        QTest::addColumn<HostileHttpServer::Framing>("framing");
        QTest::newRow("Content-Length announced") << HostileHttpServer::Framing::contentLength;
        QTest::newRow("no Content-Length") << HostileHttpServer::Framing::untilClose;
        QTest::newRow("chunked") << HostileHttpServer::Framing::chunked;
    }
    void hugeReplyIsRefused() {
        QFETCH(HostileHttpServer::Framing, framing);
        NetFixture f;
        HostileHttpServer server;
        server.bodyBytes = kHugeBody;
        server.framing = framing;
        StderrCapture log;
        const FResult r = f.request(server.url());
        const QByteArray logged = log.text();
        QCOMPARE(r.status, FResponseStatus::failure);
        QVERIFY(r.message && r.message->contains("larger than"));
        // The loopback's socket buffers take a few MB beyond what the client read.
        QVERIFY2(server.sentBytes < FNetworkTool::kMaxReplyBytes + kSocketSlack,
                 QByteArray::number(server.sentBytes).constData());
        QVERIFY2(logged.size() < kLogBudget, QByteArray::number(logged.size()).constData());
        f.settle();
        QCOMPARE(f.completions, 1);
    }

    // A large reply within the limit is decoded (away from the main thread) and delivered whole;
    // the log keeps only its beginning.
    void largeReplyWithinTheLimitArrivesWhole() {
        NetFixture f;
        const QString big(3 * 1024 * 1024, QChar('x'));
        f.backend.replySuccess("/api/big", big);
        StderrCapture log;
        const FResult r = f.request("/api/big");
        const QByteArray logged = log.text();
        QVERIFY(r.isSuccess());
        QCOMPARE(r.result().toString().size(), big.size());
        QVERIFY2(logged.size() < kLogBudget, QByteArray::number(logged.size()).constData());
        QVERIFY(logged.contains("characters in all"));
    }

    // A server that never stops trickling bytes cannot keep a request open: the deadline covers
    // the whole request, and the user hears of a failed connection.
    void tricklingReplyMeetsTheDeadline() {
        NetFixture f;
        HostileHttpServer server;
        server.trickleMs = 50;
        FNetworkTool &tool = FNetworkTool::shared();
        const int saved = tool.requestDeadline();
        tool.setRequestDeadline(400);
        QElapsedTimer clock;
        clock.start();
        const FResult r = f.request(server.url());
        tool.setRequestDeadline(saved);
        QCOMPARE(r.status, FResponseStatus::failure);
        QVERIFY(!r.httpStatus);
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(server.sentBytes > 0); // the server was still sending
        f.settle();
        QCOMPARE(f.completions, 1);
        QCOMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first().text, QString("网络连接失败"));
    }
};

VELQO_TEST(TestHostileReplies)
#include "TestHostileReplies.moc"
