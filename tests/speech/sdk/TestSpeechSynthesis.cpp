/*
 * Runs SpeechSynthesizer against a fake speech service, with a recording player in place of the
 * speaker. Each case sets the fake's reply first, then speaks on a pool thread while the test
 * thread waits, and finally checks the result, the request the fake received and the audio the
 * player was given. The fake and the player are made anew by init() for each case and each data
 * row, so request and stop counts start afresh.
 */
#include <QFuture>
#include <QMutex>
#include <QTest>
#include <QtConcurrent>

#include <memory>

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechAudioPlayer.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechSynthesizer.h"
#include "support/FakeSpeechService.h"
#include "support/RecordingSpeechPlayer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

class TestSpeechSynthesis : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpeechService> fake;
    // Shared with the output factory, so the case inspects the same object that the synthesizer
    // plays through.
    std::shared_ptr<RecordingSpeechPlayer> player;

    std::shared_ptr<SpeechSynthesizer> makeSynthesizer(const QString &voice = "de-DE-KatjaNeural") {
        auto config = SpeechConfig::fromAuthorizationToken("tok-s", "westeurope");
        config->setSpeechSynthesisVoiceName(voice);
        config->setSpeechSynthesisLanguage("de-DE");
        config->setSpeechSynthesisOutputFormat(SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm);
        return SpeechSynthesizer::fromConfig(config, AudioConfig::fromDefaultSpeakerOutput());
    }

    // Returns a default-constructed result if speakText() is still running after 10 s, because
    // f.result() would block until it ended. The lambda holds its own reference to the
    // synthesizer, which keeps it alive past such a timeout.
    static SpeechSynthesisResult speakOffMain(const std::shared_ptr<SpeechSynthesizer> &s,
                                              const QString &text) {
        QFuture<SpeechSynthesisResult> f = QtConcurrent::run([s, text] { return s->speakText(text); });
        waitUntil([&] { return f.isFinished(); }, 10000);
        return f.isFinished() ? f.result() : SpeechSynthesisResult{};
    }

private Q_SLOTS:
    void init() {
        fake = std::make_unique<FakeSpeechService>();
        fake->useForSpeech();
        player = std::make_shared<RecordingSpeechPlayer>();
        SpeechAudioPlayer::setDefaultOutputFactory([p = player] { return p; });
    }
    void cleanup() {
        // The factory is static state that outlives the case and holds a reference to this case's
        // player, so it is cleared here.
        SpeechAudioPlayer::setDefaultOutputFactory(nullptr);
        fake.reset();
    }

    void speaksTextAndPlaysTheAudio() {
        const QByteArray audio(32000, '\x05'); // one second
        fake->setSynthesisReply(200, audio);
        auto s = makeSynthesizer();
        QVERIFY(s);
        // Replaces the "tok-s" given in the config; the request must carry the token current when
        // speaking starts.
        s->setAuthorizationToken("tok-renewed");
        const SpeechSynthesisResult r = speakOffMain(s, "Guten Tag & <Willkommen>");

        QCOMPARE(r.reason, ResultReason::SynthesizingAudioCompleted);
        QCOMPARE(r.audioData, audio);
        // 16000 samples of 2 bytes on one channel make 32000 bytes a second, so this audio lasts
        // 1000 ms. The figure depends on the format set in makeSynthesizer().
        QCOMPARE(r.audioDuration.count(), 1000);
        QCOMPARE(player->playedSoFar(), QList<QByteArray>{audio});

        QCOMPARE(fake->synthesisRequests().size(), 1);
        const auto req = fake->synthesisRequests().first();
        QCOMPARE(req.path, QString("/cognitiveservices/v1"));
        QCOMPARE(req.header("Authorization"), QString("Bearer tok-renewed"));
        QCOMPARE(req.header("Content-Type"), QString("application/ssml+xml"));
        QCOMPARE(req.header("X-Microsoft-OutputFormat"), QString("raw-16khz-16bit-mono-pcm"));
        QCOMPARE(req.header("User-Agent"), QString("Velqo"));
        // Compared byte for byte, so quote style and attribute order count too. The text's markup
        // characters must arrive escaped.
        QCOMPARE(req.body, QByteArray("<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' "
                                      "xml:lang='de-DE'><voice name='de-DE-KatjaNeural'>Guten Tag &amp; "
                                      "&lt;Willkommen&gt;</voice></speak>"));
    }

    void serviceErrorsCancel_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("400") << 400 << "BadRequest";
        QTest::newRow("401") << 401 << "AuthenticationFailure";
        QTest::newRow("429") << 429 << "TooManyRequests";
        QTest::newRow("503") << 503 << "ServiceUnavailable";
    }
    void serviceErrorsCancel() {
        QFETCH(int, status);
        QFETCH(QString, code);
        fake->setSynthesisReply(status, "nope");
        const SpeechSynthesisResult r = speakOffMain(makeSynthesizer(), "Hallo");
        // Checks the numeric value, so renumbering ResultReason fails here.
        QCOMPARE(int(r.reason), 1);
        QCOMPARE(r.cancellation.errorCodeName(), code);
        QVERIFY(r.cancellation.errorDetails.contains(QString::number(status)));
        QVERIFY(r.audioData.isEmpty());
        QVERIFY(player->playedSoFar().isEmpty());
    }

    void stopEndsASynthesisUnderWay() {
        fake->setSynthesisHangs(true);
        auto s = makeSynthesizer();
        // speakOffMain() would wait for the end, leaving no chance to stop midway.
        QFuture<SpeechSynthesisResult> f = QtConcurrent::run([s] { return s->speakText("Hallo"); });
        // Stopping before the request arrives would not exercise a synthesis in progress.
        QVERIFY(waitUntil([&] { return fake->synthesisRequests().size() == 1; }));
        s->stopSpeaking();
        QVERIFY(waitUntil([&] { return f.isFinished(); }));
        QCOMPARE(f.result().reason, ResultReason::Canceled);
        QVERIFY(player->playedSoFar().isEmpty());
        QCOMPARE(player->stops, 1);

        // The synthesizer still speaks afterwards.
        fake->setSynthesisHangs(false);
        // Reuses the stopped synthesizer to show that a stop does not carry over to the next call.
        fake->setSynthesisReply(200, QByteArray(64, '\x01'));
        QCOMPARE(speakOffMain(s, "Noch einmal").reason, ResultReason::SynthesizingAudioCompleted);
    }
};

VELQO_TEST(TestSpeechSynthesis)
#include "TestSpeechSynthesis.moc"
