/*
 * Follows a translated phrase from the service's message through the engine's final callback to a
 * synthesis request and the player, with a fake speech service and a recording player at the two
 * ends. The engine is one shared object, so init gives each test a new fake, log and player, and
 * cleanup stops the engine and clears its callbacks again. start sets token, region and callbacks
 * before it starts the engine, because a failed start reports through those callbacks at once.
 * Spoken text runs on the global thread pool, so results are waited for and their order is not
 * assumed.
 */
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "EngineFixtures.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechSynthesizer.h"
#include "speech/WRSDKEJManager.h"
#include "support/FakeSpeechService.h"
#include "support/RecordingSpeechPlayer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

class TestWRSDKEJManager : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpeechService> fake;
    // The callbacks keep the bare address of this log, so it has to stay alive until cleanup has
    // cleared them.
    std::unique_ptr<CallLog> calls;
    std::shared_ptr<RecordingSpeechPlayer> player;

    WRSDKEJManager &engine() { return WRSDKEJManager::shared(); }

    // The headphone page: every final pair is spoken off the main thread.
    void attachPage() {
        CallLog *log = calls.get();
        engine().didSelectItemTran.set(
            [log](const QString &s, const QString &t) { log->add("tpartial|" + s + "|" + t); });
        engine().didSelectItemTranReslut.set([log](const QString &s, const QString &t) {
            // The pair is logged before its speech is queued, so the log keeps the order of
            // arrival even when the pool runs two speak calls side by side.
            log->add("tfinal|" + s + "|" + t);
            if (!s.isEmpty() || !t.isEmpty())
                QThreadPool::globalInstance()->start([t] { WRSDKEJManager::shared().speak(t); });
        });
        engine().didSelectError.set([log](const QString &e) { log->add("error|" + e); });
    }

    void start(const QString &token, const QString &voice) {
        engine().token = token;
        engine().region = "westeurope";
        // Callbacks go in before the start: anInvalidTokenBuildsNothing reads the log right after
        // start returns, without waiting.
        attachPage();
        engine().start(language("de-DE", "de"), language("en-US", "en"), voice);
    }

private Q_SLOTS:
    void init() {
        fake = std::make_unique<FakeSpeechService>();
        fake->useForSpeech();
        // The reply is 3200 bytes, which is 100 ms in the 16 kHz, 16-bit mono format that the
        // requests ask for (32 bytes per millisecond).
        fake->setSynthesisReply(200, QByteArray(3200, '\x02'));
        calls = std::make_unique<CallLog>();
        player = std::make_shared<RecordingSpeechPlayer>();
        SpeechAudioPlayer::setDefaultOutputFactory([p = player] { return p; });
    }
    void cleanup() {
        engine().stop();
        // Queued jobs call the shared engine and may still be running, so they must finish before
        // the callbacks, the output factory and the fake are taken away.
        QThreadPool::globalInstance()->waitForDone();
        engine().didSelectItemTran.clear();
        engine().didSelectItemTranReslut.clear();
        engine().didSelectError.clear();
        SpeechAudioPlayer::setDefaultOutputFactory(nullptr);
        fake.reset();
    }

    void eachFinalTranslationIsSpoken_data() {
        QTest::addColumn<QString>("voice");
        QTest::newRow("chosen voice") << "en-US-JennyNeural";
        QTest::newRow("no voice") << "";
    }
    void eachFinalTranslationIsSpoken() {
        QFETCH(QString, voice);
        start("tok", voice);
        QVERIFY(engine().inputStream() && engine().synthesizer());
        // The three messages are the connection's opening: configuration, context and audio
        // header. Only after them can the fake send results on connection 0.
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
        QCOMPARE(fake->handshakes().first().query.queryItemValue("from"), QString("de-DE"));
        QCOMPARE(fake->handshakes().first().query.queryItemValue("to"), QString("en"));

        fake->sendTranslationHypothesis(0, "Gu", {{"en", "Goo"}});
        fake->sendTranslationPhrase(0, "Guten Morgen.", {{"en", "Good morning."}});
        fake->sendTranslationPhrase(0, "Danke.", {{"en", "Thanks."}});
        fake->sendTranslationPhrase(0, "Nichts.", {}, "Error"); // no translation: nothing spoken
        // The player is waited for as well as the requests, because the sound is played only after
        // the synthesis reply has come back.
        QVERIFY(waitUntil(
            [&] { return fake->synthesisRequests().size() == 2 && player->playedSoFar().size() == 2; }));
        TestHelpers::drainMainQueue(200);
        QCOMPARE(calls->all(), QStringList({"tpartial|Gu|Goo", "tfinal|Guten Morgen.|Good morning.",
                                            "tfinal|Danke.|Thanks."}));

        QStringList spoken;
        for (const auto &r : fake->synthesisRequests()) {
            QCOMPARE(r.header("X-Microsoft-OutputFormat"), QString("raw-16khz-16bit-mono-pcm"));
            QCOMPARE(r.header("Authorization"), QString("Bearer tok"));
            QVERIFY(r.body.contains("xml:lang='en-US'"));
            // The chosen voice reaches the request unchanged. In the row without a voice the name
            // is expected to be empty, so the request holds <voice name=''> and the language comes
            // from xml:lang.
            QVERIFY(r.body.contains("<voice name='" + voice.toUtf8() + "'>"));
            spoken << QString::fromUtf8(r.body);
        }
        // Each text is looked up by content, since the two pool jobs may reach the service in
        // either order.
        QCOMPARE(spoken.filter("Good morning.").size(), 1);
        QCOMPARE(spoken.filter("Thanks.").size(), 1);
    }

    void anInvalidTokenBuildsNothing() {
        start("", "");
        // The failure is expected twice, and both reports are already there when start returns.
        QCOMPARE(calls->all(), QStringList({"error|初始化失败", "error|初始化失败"}));
        QVERIFY(!engine().inputStream());
        QVERIFY(!engine().synthesizer());
        engine().speak("Hallo"); // before anything was built: nothing
        TestHelpers::drainMainQueue(200);
        QCOMPARE(fake->handshakes().size(), 0);
        QCOMPARE(fake->synthesisRequests().size(), 0);
    }

    void aRenewedTokenReachesRecognizerAndSynthesizer() {
        start("tok-1", "en-US-JennyNeural");
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
        engine().renewToken("tok-2");
        QThreadPool::globalInstance()->start([] { WRSDKEJManager::shared().speak("Hello"); });
        QVERIFY(waitUntil([&] { return fake->synthesisRequests().size() == 1; }));
        QCOMPARE(fake->synthesisRequests().first().header("Authorization"), QString("Bearer tok-2"));
        // The recognizer shows its token only in a handshake, so the running connection is closed
        // to make it connect again. The synthesizer's request has already shown the new one.
        fake->close(0, 1000);
        QVERIFY(waitUntil([&] { return fake->handshakes().size() == 2; }));
        QCOMPARE(fake->handshakes()[1].header("Authorization"), QString("Bearer tok-2"));
    }

    void stopClosesTheStreamAndDropsEverything() {
        start("tok", "");
        // Taken before the stop, because inputStream() gives nothing afterwards and the closed
        // state could no longer be checked.
        const auto stream = engine().inputStream();
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
        engine().stop();
        QVERIFY(stream->isClosed());
        QVERIFY(!engine().inputStream() && !engine().synthesizer() && !engine().translation());
        QVERIFY(waitUntil([&] { return !fake->isOpen(0); }));
        engine().speak("Hallo"); // after stop: nothing
        QCOMPARE(fake->synthesisRequests().size(), 0);
    }
};

// The class carries Q_OBJECT and is defined in a source file, so its moc file has to be included
// after it.
VELQO_TEST(TestWRSDKEJManager)
#include "TestWRSDKEJManager.moc"
