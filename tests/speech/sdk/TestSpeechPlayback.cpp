#include <QProcess>
#include <QTest>
#include <QtConcurrent>
#include <QtMath>

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechAudioPlayer.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechSynthesizer.h"
#include "support/FakeSpeechService.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {
// Streams playing on the sound server, as pactl sees them.
int playingStreams() {
    QProcess p;
    p.start("pactl", {"list", "short", "sink-inputs"});
    p.waitForFinished(5000);
    return int(p.readAllStandardOutput().count('\n'));
}

QByteArray tone(int ms) {
    QByteArray pcm(ms * 32, Qt::Uninitialized);
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < ms * 16; ++i)
        s[i] = qint16(8000 * qSin(2 * M_PI * 440 * i / 16000.0));
    return pcm;
}
} // namespace

// Synthesized speech through the real default output (the private sound server of scripts/test).
class TestSpeechPlayback : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void speechIsPlayedOnTheDefaultOutputUntilStopped() {
        // (Skipped here, not in initTestCase: a skipped initTestCase ends the binary's later classes too.)
        if (!qEnvironmentVariable("PULSE_SERVER").contains("pulse.sock"))
            QSKIP("needs the private sound server of scripts/test");
        FakeSpeechService fake;
        fake.useForSpeech();
        fake.setSynthesisReply(200, tone(20000)); // far longer than the waits below
        SpeechAudioPlayer::setDefaultOutputFactory(nullptr);
        auto config = SpeechConfig::fromAuthorizationToken("tok", "westeurope");
        auto synthesizer = SpeechSynthesizer::fromConfig(config, AudioConfig::fromDefaultSpeakerOutput());
        const int before = playingStreams();

        auto done = QtConcurrent::run([synthesizer] { return synthesizer->speakText("Hello"); });
        QVERIFY(waitUntil([&] { return done.isFinished(); }));
        QCOMPARE(done.result().reason, ResultReason::SynthesizingAudioCompleted);
        QVERIFY(waitUntil([&] { return playingStreams() == before + 1; }));
        synthesizer->stopSpeaking();
        QVERIFY(waitUntil([&] { return playingStreams() == before; }));
    }
};

VELQO_TEST(TestSpeechPlayback)
#include "TestSpeechPlayback.moc"
