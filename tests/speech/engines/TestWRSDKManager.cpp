/*
 * Checks how the engine turns a token, a language choice and the service's messages into callbacks
 * for a page. A start alone connects to nothing: the test then hands a token to tokenDidLoad,
 * which builds the recognizer, tells the delegate and opens the connection. Callbacks are attached
 * between the two steps, so no result can come before them. The engine is shared by all tests, so
 * cleanup stops both modes and removes the callbacks and the delegate.
 */
#include <QTest>

#include <memory>

#include "EngineFixtures.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "platform/speechsdk/TranslationRecognizer.h"
#include "speech/AzTokenManager.h"
#include "speech/EngineFailureText.h"
#include "speech/WRSDKManager.h"
#include "support/FakeSpeechService.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {
// Counts how often the engine tells its delegate that it was set up. One is expected after the
// first token, even when no recognizer could be built, and none when the run was stopped before
// the token came.
struct InitProbe : WRSDKDelegate {
    int inits = 0;
    void didWRSDKInit() override { ++inits; }
};
} // namespace

// The live pages' engine, driven the way a page drives it; the token is handed in directly.
class TestWRSDKManager : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpeechService> fake;
    // The callbacks hold this log's bare address, so a test that replaces the log has to call
    // attachCallbacks again.
    std::unique_ptr<CallLog> calls;
    InitProbe probe;

    WRSDKManager &engine() { return WRSDKManager::shared(); }

    void attachCallbacks() {
        CallLog *log = calls.get();
        engine().didSelectItem.set([log](const QString &t) { log->add("partial|" + t); });
        engine().didSelectItemReslut.set([log](const QString &t) { log->add("final|" + t); });
        engine().didSelectError.set([log](const QString &t) { log->add("error|" + t); });
        engine().didSelectItemTran.set(
            [log](const QString &s, const QString &t) { log->add("tpartial|" + s + "|" + t); });
        engine().didSelectItemTranReslut.set(
            [log](const QString &s, const QString &t) { log->add("tfinal|" + s + "|" + t); });
    }

    // A page's start: stop the earlier run, become the delegate, start, set the callbacks.
    void startTranslation(const std::optional<LanguageListModel> &target = language("en-US", "en")) {
        engine().stopTranslation();
        engine().setDelegate(&probe);
        engine().startTranslation(language("de-DE", "de"), target);
        attachCallbacks();
    }

private Q_SLOTS:
    void init() {
        fake = std::make_unique<FakeSpeechService>();
        fake->useForSpeech();
        calls = std::make_unique<CallLog>();
        probe.inits = 0;
    }
    void cleanup() {
        // Both modes are stopped because cleanup does not know which one the test ran.
        engine().stopTranslation();
        engine().stopRecognition();
        engine().didSelectItem.clear();
        engine().didSelectItemReslut.clear();
        engine().didSelectError.clear();
        engine().didSelectItemTran.clear();
        engine().didSelectItemTranReslut.clear();
        // The shared engine outlives this test object, so it must not keep the address of probe.
        engine().setDelegate(nullptr);
        fake.reset();
    }

    void translationResultsReachTheCallbacks() {
        startTranslation();
        engine().tokenDidLoad({"tok", "westeurope"});
        // The delegate has been told by the time tokenDidLoad returns, so nothing is waited for
        // here.
        QCOMPARE(probe.inits, 1);
        QVERIFY(engine().inputStream());
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
        const auto h = fake->handshakes().first();
        QCOMPARE(h.query.queryItemValue("from"), QString("de-DE"));
        QCOMPARE(h.query.queryItemValue("to"), QString("en"));

        fake->sendTranslationHypothesis(0, "hal", {{"en", "hel"}});
        fake->sendTranslationHypothesis(0, "ohne", {}); // no translation yet: dropped
        fake->sendTranslationPhrase(0, "Hallo.", {{"en", "Hello."}});
        fake->sendTranslationPhrase(0, "Kaputt.", {}, "Error"); // no translation: dropped
        fake->sendPhrase(0, "NoMatch");                         // no text: dropped
        fake->close(0, 1007, "bad");
        // The close was sent last on the same connection, so once its error is logged the earlier
        // messages have been handled too. The exact list below then also proves that the three
        // results without a translation or text were dropped.
        QVERIFY(waitUntil([&] { return calls->count("error|") == 1; }));
        // The page gets a fixed text for close code 1007; the service's own reason, "bad", is not
        // shown.
        QCOMPARE(calls->all(), QStringList({"tpartial|hal|hel", "tfinal|Hallo.|Hello.",
                                            "error|" + EngineFailureText::kServiceErrorText}));
    }

    void recognitionResultsAndErrorMessage() {
        engine().stopRecognition();
        engine().setDelegate(&probe);
        engine().startRecognition(language("fr-FR", "fr"));
        attachCallbacks();
        // Only one handshake is refused, so the second session of this test can connect.
        fake->refuseHandshakes(401, 1);
        engine().tokenDidLoad({"tok", "westeurope"});
        QVERIFY(waitUntil([&] { return calls->count("error|") == 1; }));
        QCOMPARE(calls->all().first(), "error|" + EngineFailureText::kAuthenticationText);
        // Plain recognition names its language in "language", where translation uses "from" and
        // "to". The refused handshake is recorded as well.
        QCOMPARE(fake->handshakes().first().query.queryItemValue("language"), QString("fr-FR"));

        // A new session: results pass with their text exactly; results without text do not.
        calls = std::make_unique<CallLog>();
        engine().stopRecognition();
        engine().startRecognition(language("fr-FR", "fr"));
        attachCallbacks();
        engine().tokenDidLoad({"tok", "westeurope"});
        // A refused handshake does not count as a connection, so the new session has index 0
        // although it made the second handshake.
        QVERIFY(waitUntil([&] { return fake->connectionCount() == 1 && fake->messagesOn(0).size() >= 3; }));
        fake->sendHypothesis(0, "bonj");
        fake->sendPhrase(0, "InitialSilenceTimeout");
        fake->sendPhrase(0, "Success", "Bonjour à tous.");
        // The phrase with text was sent last, so the silence result has already passed through
        // when it arrives.
        QVERIFY(waitUntil([&] { return calls->count("final|") == 1; }));
        QCOMPARE(calls->all(), QStringList({"partial|bonj", "final|Bonjour à tous."}));
    }

    void stopBeforeTheFirstTokenBuildsNothing() {
        startTranslation();
        engine().stopTranslation();
        // Compared with what was there before the token, not with null, so the test does not
        // depend on what stopTranslation leaves behind.
        const auto before = engine().translation();
        engine().tokenDidLoad({"tok", "westeurope"});
        QCOMPARE(probe.inits, 0);
        QCOMPARE(engine().translation(), before);
        // Handshakes happen asynchronously, so a short wait is needed before their absence means
        // anything.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(fake->handshakes().size(), 0);
    }

    void missingTargetBuildsNothingButTellsThePage() {
        startTranslation(std::nullopt);
        engine().tokenDidLoad({"tok", "westeurope"});
        // The delegate hears of the setup although the missing target language stops the
        // recognizer from being built; the page learns of the failure through the error callback.
        QCOMPARE(probe.inits, 1);
        QCOMPARE(calls->all(), QStringList({"error|初始化失败"}));
        TestHelpers::drainMainQueue(200);
        QCOMPARE(fake->handshakes().size(), 0);
    }

    void renewedTokenReachesTheRunningRecognizer_data() {
        QTest::addColumn<bool>("translate");
        QTest::newRow("recognition") << false;
        QTest::newRow("translation") << true;
    }
    void renewedTokenReachesTheRunningRecognizer() {
        QFETCH(bool, translate);
        if (translate) {
            startTranslation();
        } else {
            engine().stopRecognition();
            engine().startRecognition(language("fr-FR", "fr"));
        }
        engine().tokenDidLoad({"tok-1", "westeurope"});
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
        // A refresh changes the token of the running recognizer without a new connection. It
        // becomes visible only when the close below forces a second handshake, which must carry
        // tok-2.
        engine().tokenDidRefresh({"tok-2", "westeurope"});
        fake->close(0, 1000); // the service's connection limit
        QVERIFY(waitUntil([&] { return fake->handshakes().size() == 2; }));
        QCOMPARE(fake->handshakes()[1].header("Authorization"), QString("Bearer tok-2"));
        // In recognition mode the engine's config object is checked too, not just the handshake.
        if (!translate)
            QCOMPARE(engine().speechConfig()->authorizationToken(), QString("tok-2"));
    }

    void audioAfterStopIsDropped() {
        startTranslation();
        engine().tokenDidLoad({"tok", "westeurope"});
        // The stream is kept from before the stop, as a recorder that is still delivering would
        // hold it.
        const auto stream = engine().inputStream();
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
        engine().stopTranslation();
        stream->write(QByteArray(640, '\x01'));
        // The 640 bytes are 20 ms of audio. Nothing may be left waiting, or it would pile up in a
        // stream that no recognizer reads.
        QCOMPARE(stream->pendingBytes(), 0);
        QVERIFY(!engine().azTokenManager().pendingDelay()); // no renewal until the next start
    }
};

VELQO_TEST(TestWRSDKManager)
#include "TestWRSDKManager.moc"
