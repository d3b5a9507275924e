/*
 * Runs the Azure token manager through start, renewal, failure, stop and destruction, and checks
 * what comes out. A fake backend answers the token requests, the delegate log turns callbacks into
 * strings, and a notification observer collects what is posted about the region. Each test sets a
 * reply, starts the manager and spins the event loop until the expected calls appear. The backend,
 * manager and both logs are renewed before each test, while the observer is registered once for
 * them all.
 */
#include <QTest>

#include <memory>

#include "core/FNetworkTool.h"
#include "platform/notify/NotificationCenter.h"
#include "speech/AzTokenManager.h"
#include "support/FakeBackend.h"
#include "support/ServiceKeyCipher.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {

const QString kPath = "/api/SecretKey/GetTokenV2";

// The token travels encrypted in "key", yet the tests expect plain text such as
// "load|tok-A|eastasia", so the manager must decrypt it before calling the delegate.
QJsonObject tokenReply(const QByteArray &token, const QString &area, double expires) {
    return {{"key", ServiceKeyCipher::encrypt(token)}, {"area", area}, {"expires", expires}};
}

struct DelegateLog : AzTokenDelegate {
    QStringList calls;
    void tokenDidLoad(const AzTokenModel &m) override { calls << "load|" + m.token + "|" + m.area; }
    void tokenDidRefresh(const AzTokenModel &m) override { calls << "refresh|" + m.token + "|" + m.area; }
    void tokenDidFail(const QString &message) override { calls << "fail|" + message; }
};

} // namespace

// The token manager against a stand-in backend. One second of its schedule lasts a millisecond
// here, so a 480-second wait passes in half a second.
class TestAzTokenManager : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<AzTokenManager> manager;
    DelegateLog delegate;
    QStringList areaPosts;

    int fetches() const { return backend->requestsTo(kPath).size(); }
    // Needs at least one recorded request, because last() must not be called on an empty list.
    QUrlQuery lastQuery() const { return backend->requestsTo(kPath).last().query; }

private Q_SLOTS:
    void initTestCase() {
        ServiceKeyCipher::useTestKey();
        NotificationCenter::defaultCenter().addObserver(
            this, "WRtokenAreaString",
            [this](const Notification &n) { areaPosts << n.userInfo.value("message").toString(); });
    }
    void init() {
        TestHelpers::resetUserDefaults();
        backend = std::make_unique<FakeBackend>();
        // Must follow the creation of the backend, whose address it takes, and precede any fetch.
        FNetworkTool::setBaseHost(backend->baseUrl());
        manager = std::make_unique<AzTokenManager>();
        manager->setTimeScale(1);
        delegate.calls.clear();
        areaPosts.clear();
    }
    // The manager goes first, so it never outlives the backend it talks to.
    void cleanup() {
        manager.reset();
        backend.reset();
    }

    void firstTokenThenRenewalsWithTheStickyRegion() {
        backend->replySuccess(kPath, tokenReply("tok-A", "eastasia", 540));
        QCOMPARE(manager->expiresTime(), 480.0);
        manager->start(&delegate);
        QVERIFY(waitUntil([&] { return delegate.calls.size() == 1; }));
        QCOMPARE(delegate.calls, QStringList({"load|tok-A|eastasia"}));
        QVERIFY(lastQuery().isEmpty()); // a fresh manager asks for no region
        QCOMPARE(areaPosts, QStringList({"eastasia"}));
        QCOMPARE(manager->pendingDelay(), std::optional<double>(540));

        // Swapped in while the 540 ms wait is running, so the scheduled renewal, not a call from
        // the test, picks up tok-B.
        backend->replySuccess(kPath, tokenReply("tok-B", "eastasia", 600));
        QVERIFY(waitUntil([&] { return delegate.calls.size() == 2; }));
        QCOMPARE(delegate.calls.last(), QString("refresh|tok-B|eastasia"));
        QCOMPARE(lastQuery().queryItemValue("region"), QString("eastasia"));
        QCOMPARE(manager->pendingDelay(), std::optional<double>(600));

        // stop forgets the region and the interval; the next session starts afresh.
        manager->stop();
        QVERIFY(!manager->pendingDelay());
        QCOMPARE(manager->expiresTime(), 480.0);
        backend->replySuccess(kPath, tokenReply("tok-C", "", 300));
        manager->start(&delegate);
        QVERIFY(waitUntil([&] { return delegate.calls.size() == 3; }));
        QCOMPARE(delegate.calls.last(), QString("load|tok-C|"));
        QVERIFY(lastQuery().isEmpty());
        QCOMPARE(areaPosts.last(), QString(""));

        // An empty region is not sent either.
        manager->request();
        QVERIFY(waitUntil([&] { return delegate.calls.size() == 4; }));
        QVERIFY(lastQuery().isEmpty());
    }

    void threeRetriesAt480sThenFail() {
        backend->replyRaw(kPath, 500, "down", "text/plain");
        manager->start(&delegate);
        // Waits for the post as well as the fetch: the backend sees the request before the manager
        // has handled the failure and scheduled the retry.
        QVERIFY(waitUntil([&] { return fetches() == 1 && areaPosts.size() == 1; }));
        QCOMPARE(manager->pendingDelay(), std::optional<double>(480));
        QVERIFY(waitUntil([&] { return !delegate.calls.isEmpty(); }));
        // The first fetch plus three retries, 480 ms apart, so the delegate hears of the failure
        // after about 1.4 seconds. Each failed fetch posts "failure", but the delegate is called
        // once, with an empty message.
        QCOMPARE(fetches(), 4);
        QCOMPARE(delegate.calls, QStringList({"fail|"}));
        QCOMPARE(areaPosts, QStringList({"failure", "failure", "failure", "failure"}));
        QVERIFY(!manager->pendingDelay());
        // 700 ms is longer than one 480 ms retry wait, so a fifth fetch would show up here.
        TestHelpers::drainMainQueue(700);
        QCOMPARE(fetches(), 4);
    }

    void aRetriedFirstFetchStillLoads() {
        backend->replyRaw(kPath, 500, "down", "text/plain");
        manager->start(&delegate);
        QVERIFY(waitUntil([&] { return areaPosts.size() == 1; }));
        // The first failure has been handled and the retry is still waiting, so the retry gets
        // this reply. As no token was delivered before, it counts as a load, and the retry count
        // returns to 0.
        backend->replySuccess(kPath, tokenReply("tok", "westus", 100));
        QVERIFY(waitUntil([&] { return !delegate.calls.isEmpty(); }));
        QCOMPARE(delegate.calls, QStringList({"load|tok|westus"}));
        QCOMPARE(manager->retry(), 0);
    }

    void twoFetchesInFlightLoadThenRefresh() {
        backend->replySuccess(kPath, tokenReply("tok", "westus", 100));
        manager->start(&delegate);
        // Sent before the first reply can be handled. Whichever reply lands first is the load and
        // the other is the refresh, even though both carry the same token.
        manager->request();
        QVERIFY(waitUntil([&] { return delegate.calls.size() == 2; }));
        QCOMPARE(delegate.calls, QStringList({"load|tok|westus", "refresh|tok|westus"}));
    }

    void aRefusalReachesTheDelegateAndEndsPolling() {
        // Unlike the HTTP 500 case, a refusal is final at once: one "failure" post, no retry, and
        // the backend's message passed on to the delegate.
        backend->replyUnusual(kPath, "余额不足");
        manager->start(&delegate);
        QVERIFY(waitUntil([&] { return !delegate.calls.isEmpty(); }));
        QCOMPARE(delegate.calls, QStringList({"fail|余额不足"}));
        QCOMPARE(areaPosts, QStringList({"failure"}));
        QVERIFY(!manager->pendingDelay());
        QCOMPARE(manager->retry(), 0);
    }

    void noPositiveExpiresWaitsSixtySeconds_data() {
        QTest::addColumn<double>("expires");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
    }
    void noPositiveExpiresWaitsSixtySeconds() {
        QFETCH(double, expires);
        backend->replySuccess(kPath, tokenReply("tok", "westus", expires));
        // At this scale the 60-second fallback lasts 60,000 ms. At scale 1 it would last 60 ms and
        // fire within the 200 ms drain below.
        manager->setTimeScale(1000); // real seconds: the timer must not fire during the test
        manager->start(&delegate);
        QVERIFY(waitUntil([&] { return delegate.calls.size() == 1; }));
        QCOMPARE(manager->pendingDelay(), std::optional<double>(60));
        TestHelpers::drainMainQueue(200);
        QCOMPARE(fetches(), 1);
    }

    void aReplyAfterStopIsDropped() {
        backend->replySuccess(kPath, tokenReply("tok", "westus", 100));
        manager->start(&delegate);
        manager->stop(); // before the reply arrives
        // Proves that the request did go out, so the empty logs below mean the reply was dropped,
        // not that nothing was asked.
        QVERIFY(waitUntil([&] { return fetches() == 1; }));
        TestHelpers::drainMainQueue(300);
        QVERIFY(delegate.calls.isEmpty());
        QVERIFY(areaPosts.isEmpty());
        QVERIFY(!manager->pendingDelay());
        QCOMPARE(manager->area(), QString());
    }

    void aReplyAfterTheManagerIsGoneIsIgnored() {
        backend->replySuccess(kPath, tokenReply("tok", "westus", 100));
        manager->start(&delegate);
        // Destroys the manager with its request outstanding, while the backend and delegate live
        // on, so a late callback must not reach either the manager or the delegate.
        manager.reset();
        QVERIFY(waitUntil([&] { return fetches() == 1; }));
        TestHelpers::drainMainQueue(200);
        QVERIFY(delegate.calls.isEmpty());
    }
};

VELQO_TEST(TestAzTokenManager)
#include "TestAzTokenManager.moc"
