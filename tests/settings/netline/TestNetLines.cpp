/*
 * Checks the list of lines and the probe behind the tiles, without a view. Replies built by
 * successWith() and line() go straight into NetLineList, whose lines, marked position and stored
 * choice are then read back; a choice also has to move the base address of FNetworkTool. The probe
 * runs over real local connections and gives one value for each host, in the order asked:
 * milliseconds, or no value for a failure. Stored defaults and probe settings are shared by the
 * process, so init() resets both before each test.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/FNetworkTool.h"
#include "core/NetLineList.h"
#include "core/NetLineProbe.h"
#include "platform/notify/NotificationCenter.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
// A successful reply in the backend's own envelope, made without a request.
FResult successWith(const QJsonValue &result) {
    FResult r;
    r.status = FResponseStatus::success;
    r.reply = FakeBackend::envelope(true, "ok", result);
    return r;
}
// Type and sort are the same for each line, so the order expected in the tests is the order of the
// reply.
QJsonObject line(const QString &name, const QString &host) {
    return {{"type", 2}, {"name", name}, {"host", host}, {"sort", 3}};
}
} // namespace

class TestNetLines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        NetLineProbe::settings() = NetLineProbe::Settings{};
    }

    void startsWithTheBuiltInLine() {
        // Set before the list is made, since the built-in line takes its host from it. Only the
        // host name remains, without the scheme.
        qputenv("VELQO_API_BASE", "https://api.example.test");
        NetLineList list;
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.lines().first().name(), QString("自动线路"));
        QCOMPARE(list.lines().first().host(), QString("api.example.test"));
        qunsetenv("VELQO_API_BASE");
    }

    void replyParsing_data() {
        QTest::addColumn<QJsonValue>("result");
        QTest::addColumn<QStringList>("hosts");
        QTest::newRow("objects in order, others skipped")
            << QJsonValue(QJsonArray{line("A", "a.example.com"), 5, "x", line("B", "10.0.0.2")})
            << QStringList{"a.example.com", "10.0.0.2"};
        QTest::newRow("empty result empties") << QJsonValue(QJsonArray{}) << QStringList{};
        QTest::newRow("result not a list empties") << QJsonValue(QJsonObject{}) << QStringList{};
        // A missing host is kept as an empty one, unlike a malformed host. Choosing such a line
        // leads back to the default API base.
        QTest::newRow("line without host kept")
            << QJsonValue(QJsonArray{QJsonObject{{"name", "N"}}}) << QStringList{""};
        QTest::newRow("hosts that are more than a name skipped")
            << QJsonValue(QJsonArray{line("path", "evil.example/x"), line("user", "u@evil.example"),
                                     line("port", "evil.example:8443"), line("query", "evil.example?a"),
                                     line("frag", "evil.example#a"), line("scheme", "https://evil.example"),
                                     line("space", "evil example"), line("ok", "good.example")})
            << QStringList{"good.example"};
    }
    void replyParsing() {
        QFETCH(QJsonValue, result);
        QFETCH(QStringList, hosts);
        NetLineList list;
        // True for all rows: a successful reply is applied even when its result is no list, and
        // then it empties the list.
        QVERIFY(list.applyReply(successWith(result)));
        QStringList got;
        for (const NetLine &l : list.lines())
            got << l.host();
        QCOMPARE(got, hosts);
    }

    void failedOrUnusualReplyKeepsTheLines() {
        NetLineList list;
        QVERIFY(list.applyReply(successWith(QJsonArray{line("A", "a.example"), line("B", "b.example")})));
        // An answer with another status is refused, even though its empty array would have emptied
        // the list had it come with success.
        FResult unusual;
        unusual.status = FResponseStatus::unusual;
        unusual.reply = FakeBackend::envelope(false, "no", QJsonArray{});
        QVERIFY(!list.applyReply(unusual));
        // A default-made result stands for a request that brought nothing; it too leaves the two
        // lines alone.
        QVERIFY(!list.applyReply(FResult{}));
        QCOMPARE(list.count(), 2);
    }

    void speedLabelsAndColourBuckets_data() {
        QTest::addColumn<double>("ms");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        // Green lies below 100 ms, yellow from 100, brown from 300 and red from 800. The colour
        // follows the exact time and the label the rounded one, so 99.9 reads "100ms" in green and
        // 299.99 reads "300ms" in yellow.
        const QColor green(129, 221, 82), yellow(255, 204, 102), brown(170, 82, 0), red(255, 75, 68);
        QTest::newRow("0") << 0.0 << false << "0ms" << green;
        QTest::newRow("87.6 rounds up") << 87.6 << false << "88ms" << green;
        QTest::newRow("99.9 shows 100 but is fast") << 99.9 << false << "100ms" << green;
        QTest::newRow("100") << 100.0 << false << "100ms" << yellow;
        QTest::newRow("299.99") << 299.99 << false << "300ms" << yellow;
        QTest::newRow("300") << 300.0 << false << "300ms" << brown;
        QTest::newRow("799") << 799.0 << false << "799ms" << brown;
        QTest::newRow("800") << 800.0 << false << "800ms" << red;
        QTest::newRow("20000") << 20000.0 << false << "20000ms" << red;
        QTest::newRow("failed is not fast") << 0.0 << true << "失败" << red;
    }
    void speedLabelsAndColourBuckets() {
        QFETCH(double, ms);
        QFETCH(bool, failed);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        // A failed row's 0.0 is not used: the missing value stands for the failure, which keeps it
        // apart from a real time of 0.
        const std::optional<double> m = failed ? std::nullopt : std::optional<double>(ms);
        QCOMPARE(NetLine::speedText(m), label);
        QCOMPARE(NetLine::speedColour(m), colour);
    }

    void storedPositionIsMarkedWhenInRange() {
        NetLineList list;
        list.applyReply(successWith(QJsonArray{line("A", "a.example"), line("B", "b.example")}));
        QCOMPARE(list.selectedPosition(), 0);
        Defaults::set(DefaultsKeys::hostChannelSeletctType(), 1);
        QCOMPARE(list.selectedPosition(), 1);
        // With two lines the positions are 0 and 1, so a stored 2 falls back to the first line.
        Defaults::set(DefaultsKeys::hostChannelSeletctType(), 2);
        QCOMPARE(list.selectedPosition(), 0);
        // Reading the position stores nothing; the host is written only by select().
        QVERIFY(!UserDefaults::standard().contains("hostChannelSeletctHost"));
    }

    void choosingALineStoresThreeKeysAndPostsOnce() {
        qputenv("VELQO_API_BASE", "https://api.example.test");
        NetLineList list;
        // The second line has no host and a number for its name, so both values must fall back
        // when it is chosen.
        list.applyReply(successWith(QJsonArray{line("A", "a.example"), QJsonObject{{"name", 7}}}));
        QObject observer;
        int posts = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, "VQChannelChangedNotification",
                                                        [&](const Notification &) { ++posts; });
        list.select(0);
        QCOMPARE(posts, 1);
        // The new base is in force as soon as select() returns.
        QCOMPARE(FNetworkTool::baseHost(), QString("https://a.example"));
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctHost()).value_or(""),
                 QString("https://a.example"));
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctName()).value_or(""), QString("A"));
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctType()).value_or(-1), 0);

        // No host, no textual name: the default API base and "自动线路".
        list.select(1);
        QCOMPARE(posts, 2);
        QCOMPARE(FNetworkTool::baseHost(), QString("https://api.example.test"));
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctName()).value_or(""), QString("自动线路"));
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctType()).value_or(-1), 1);

        // Position 5 does not exist in a list of two, so nothing is posted.
        list.select(5);
        QCOMPARE(posts, 2);
        qunsetenv("VELQO_API_BASE");
    }

    // Real probes against 127.0.0.1: an answering host, a closed port, a host that never
    // answers within the time-out, and a line without host.
    void probesTimeBareRequestsAndReportFailures() {
        FakeBackend backend;
        // The probe measures the time to an answer, whatever its status, so a 404 counts as
        // reached.
        backend.replyRaw("/api", 404, "not here", "text/plain");
        NetLineProbe::settings().scheme = "http";
        NetLineProbe::settings().port = backend.port();
        // Short enough for the host that never answers to fail well within the ten seconds that
        // test step waits.
        NetLineProbe::settings().timeoutMs = 700;
        // With a login token stored, the empty Authorization header below shows that the probe
        // leaves it out, not that there was none to send.
        UserDefaults::standard().setValue("login_token", "secret-token");

        NetLineProbe probe;
        QList<std::optional<double>> got;
        bool done = false;
        // The line without a host gets 0.0 with no request sent, as the backend counts only one.
        // It keeps its place, so the results still match the hosts by position.
        probe.probe({"127.0.0.1", ""}, [&](QList<std::optional<double>> ms) {
            got = ms;
            done = true;
        });
        QVERIFY(TestHelpers::waitUntil([&] { return done; }));
        QCOMPARE(got.size(), 2);
        QVERIFY(got[0].has_value());
        QVERIFY(*got[0] > 0);
        QCOMPARE(got[1], std::optional<double>(0.0));
        QCOMPARE(backend.requestsTo("/api").size(), 1);
        const auto req = backend.requestsTo("/api").first();
        QCOMPARE(req.method, QString("GET"));
        QVERIFY(req.header("Authorization").isEmpty());
        QVERIFY(req.header("platform").isEmpty());

        // Closed port: transport error.
        QTcpServer closed;
        // Listening for a moment and closing again yields a port number on which nobody answers.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 closedPort = closed.serverPort();
        closed.close();
        NetLineProbe::settings().port = closedPort;
        done = false;
        probe.probe({"127.0.0.1"}, [&](QList<std::optional<double>> ms) {
            got = ms;
            done = true;
        });
        QVERIFY(TestHelpers::waitUntil([&] { return done; }));
        QCOMPARE(got, (QList<std::optional<double>>{std::nullopt}));

        // A host that never answers: the time-out ends it as failed.
        backend.hang("/api");
        // The same probe object follows the changed port, so the settings are read for each probe
        // and not once when it is made.
        NetLineProbe::settings().port = backend.port();
        done = false;
        probe.probe({"127.0.0.1"}, [&](QList<std::optional<double>> ms) {
            got = ms;
            done = true;
        });
        QVERIFY(TestHelpers::waitUntil([&] { return done; }, 10000));
        QCOMPARE(got, (QList<std::optional<double>>{std::nullopt}));
    }

    void probeAddressIsHttpsHostApiByDefault() {
        // init() has just put the default settings back, so this is the address without a special
        // scheme or port.
        QCOMPARE(NetLineProbe::probeAddress("line1.example.com"), QString("https://line1.example.com/api"));
    }
};

VELQO_TEST(TestNetLines)
#include "TestNetLines.moc"
