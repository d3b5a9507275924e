/*
 * Runs a two-sided meeting in which each side has its own recognizer and its own connection to the
 * fake service. start is followed by a token, and that token builds both channels or, on failure,
 * neither. Audio is pushed by side, and results come back through one set of callbacks marked with
 * the side. The two connections are independent, so the tests find a connection by its language
 * and sort the log before comparing mixed results.
 */
#include <QTest>

#include <memory>

#include "EngineFixtures.h"
#include "speech/AzTokenManager.h"
#include "speech/WRSDKMeetingSession.h"
#include "support/FakeSpeechService.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

class TestWRSDKMeetingSession : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpeechService> fake;
    // The session's callbacks write to this log through its bare address. cleanup drops the
    // session before the next init replaces the log.
    std::unique_ptr<CallLog> calls;
    std::shared_ptr<WRSDKMeetingSession> session;

    static QString sideName(MeetingSide s) { return s == MeetingSide::mine ? "mine" : "other"; }

    // Mine speaks zh-CN (translated to en), the other side en-US (translated to zh-Hans).
    void createSession() {
        CallLog *log = calls.get();
        // Recognition uses the first code of a language and translation the second: Chinese is
        // asked for as "zh-CN" in "from" but as "zh-Hans" in "to".
        session = WRSDKMeetingSession::create(
            language("zh-CN", "zh-Hans"), language("en-US", "en"), language("en-US", "en"),
            language("zh-CN", "zh-Hans"), [log] { log->add("ready"); },
            [log](MeetingSide s, const QString &a, const QString &b) {
                log->add("partial|" + sideName(s) + "|" + a + "|" + b);
            },
            [log](MeetingSide s, const QString &a, const QString &b) {
                log->add("final|" + sideName(s) + "|" + a + "|" + b);
            },
            [log](const QString &e) { log->add("error|" + e); });
    }

    // The fake's connection index of a side, known by the language it recognises.
    int connectionOf(MeetingSide side) {
        const QString from = side == MeetingSide::mine ? "zh-CN" : "en-US";
        // The sides may connect in either order, so the index is looked up and not fixed. A
        // handshake's place equals its connection's index as long as no handshake was refused.
        const auto hs = fake->handshakes();
        for (int i = 0; i < hs.size(); ++i) {
            if (hs[i].query.queryItemValue("from") == from)
                return i;
        }
        // No handshake with this language has been seen yet; callers check for a negative index
        // where it matters.
        return -1;
    }

    void startRunning() {
        createSession();
        session->start();
        session->tokenDidLoad({"tok", "westeurope"});
        // Six messages are the three opening messages of each of the two connections. "ready" is
        // expected once for the pair, not once for each side.
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 6 && calls->count("ready") == 1; }));
    }

private Q_SLOTS:
    void init() {
        fake = std::make_unique<FakeSpeechService>();
        fake->useForSpeech();
        calls = std::make_unique<CallLog>();
    }
    void cleanup() {
        if (session)
            session->stop();
        // The session goes before the fake, so its connections end while the service still exists.
        session.reset();
        fake.reset();
    }

    void bothSidesRunAndKeepTheirLanguages() {
        startRunning();
        QVERIFY(session->channel(MeetingSide::mine) && session->channel(MeetingSide::other));
        const int mine = connectionOf(MeetingSide::mine), other = connectionOf(MeetingSide::other);
        QVERIFY(mine >= 0 && other >= 0 && mine != other);
        QCOMPARE(fake->handshakes()[mine].query.queryItemValue("to"), QString("en"));
        QCOMPARE(fake->handshakes()[other].query.queryItemValue("to"), QString("zh-Hans"));

        // Each side's audio goes to its own connection.
        session->pushAudio(MeetingSide::mine, QByteArray(3200, 'm'));
        session->pushAudio(MeetingSide::other, QByteArray(3200, 'o'));
        QVERIFY(waitUntil([&] {
            auto audioOf = [&](int c) {
                QByteArray all;
                // A turn's audio header is an audio message too, but it has a content type.
                // Leaving it out keeps only the sound that was pushed.
                for (const auto &m : fake->messagesOn(c))
                    if (m.isAudio() && m.contentType.isEmpty())
                        all += m.body;
                return all;
            };
            // Comparing the whole payload also catches audio that went to the wrong side: one 'o'
            // among mine's 3200 bytes would fail.
            return audioOf(mine) == QByteArray(3200, 'm') && audioOf(other) == QByteArray(3200, 'o');
        }));

        fake->sendTranslationHypothesis(other, "hel", {{"zh-Hans", "你"}});
        fake->sendTranslationPhrase(mine, "你好。", {{"en", "Hello."}});
        // Here a text without a translation still reaches the page, with an empty second part.
        // WRSDKManager drops such a result.
        fake->sendTranslationPhrase(other, "Only text", {}, "Error"); // text without translation
        fake->sendPhrase(other, "NoMatch");                           // neither: dropped
        // Four entries are "ready" and the three results that pass. The short wait after it gives
        // a wrongly reported NoMatch time to appear as a fifth.
        QVERIFY(waitUntil([&] { return calls->all().size() == 4; }));
        TestHelpers::drainMainQueue(100);
        QStringList got = calls->all(); // the two sides' connections deliver independently
        got.sort();
        QCOMPARE(got, QStringList({"final|mine|你好。|Hello.", "final|other|Only text|",
                                   "partial|other|hel|你", "ready"}));
    }

    void aSideThatCannotBeBuiltLeavesNeither() {
        createSession();
        session->start();
        // A config needs a token that is not empty, so neither side can be built.
        session->tokenDidLoad({"", "westeurope"});
        QVERIFY(!session->hasChannels());
        session->pushAudio(MeetingSide::mine, QByteArray(640, 'x')); // dropped, no stream
        // The page gets one error for the whole meeting, not one for each side.
        QVERIFY(waitUntil([&] { return calls->count("error|") == 1; }));
        TestHelpers::drainMainQueue(100);
        QCOMPARE(calls->all(), QStringList({"error|会议翻译初始化失败"}));
        QCOMPARE(fake->handshakes().size(), 0);
    }

    void resultsOnlyWhileRunning() {
        startRunning();
        const int mine = connectionOf(MeetingSide::mine);
        session->stop();
        // The channels are gone as soon as stop returns, even while the connections are still
        // closing.
        QVERIFY(!session->hasChannels());
        session->pushAudio(MeetingSide::mine, QByteArray(640, 'x'));
        // This result is sent to a connection that is being closed. Whether or not it still
        // arrives, the stopped session must not pass it on.
        fake->sendTranslationPhrase(mine, "zu spät", {{"en", "too late"}});
        TestHelpers::drainMainQueue(300);
        QCOMPARE(calls->all(), QStringList({"ready"}));

        // A token that arrives after the stop builds nothing.
        const int connections = fake->connectionCount();
        session->tokenDidLoad({"tok", "westeurope"});
        TestHelpers::drainMainQueue(200);
        QVERIFY(!session->hasChannels());
        QCOMPARE(fake->connectionCount(), connections);
    }

    void tokenFailuresReachThePage_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // An empty message stands for a failure with no text from the backend, and the page then
        // gets a general text. A message that is not empty is shown as it came.
        QTest::newRow("network gave up") << ""
                                         << "token已失效，请重新开始";
        QTest::newRow("backend refused") << "余额不足"
                                         << "余额不足";
    }
    void tokenFailuresReachThePage() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        createSession();
        session->start();
        session->tokenDidFail(message);
        QVERIFY(waitUntil([&] { return calls->count("error|") == 1; }));
        QCOMPARE(calls->all(), QStringList({"error|" + shown}));
    }

    void renewedTokenReachesBothSides() {
        startRunning();
        session->tokenDidRefresh({"tok-2", "westeurope"});
        // Both connections are closed because a side uses the renewed token only at its next
        // handshake.
        fake->close(0, 1000);
        fake->close(1, 1000);
        // Two first handshakes and two new ones make four. Entries 2 and 3 may belong to either
        // side, so both are checked.
        QVERIFY(waitUntil([&] { return fake->handshakes().size() == 4; }));
        QCOMPARE(fake->handshakes()[2].header("Authorization"), QString("Bearer tok-2"));
        QCOMPARE(fake->handshakes()[3].header("Authorization"), QString("Bearer tok-2"));
    }
};

VELQO_TEST(TestWRSDKMeetingSession)
#include "TestWRSDKMeetingSession.moc"
