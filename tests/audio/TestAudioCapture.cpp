/*
 * Checks the recorders, the two-sided meeting capture, the speech stream and the player against
 * null sinks loaded into a private sound server. In most tests a sink is recorded by its name, or
 * through its monitor as the default input, and the recorder's callbacks fill a ChunkLog that the
 * test polls. Audio comes in on a capture thread while start, stop and error reports come through
 * the main queue, so checks wait or drain before they compare. The meeting manager and
 * VQRecorderManager are shared by the whole process, so they are stopped between tests.
 */
#include <QProcess>
#include <QTest>

#include <atomic>
#include <memory>

#include "ChunkLog.h"
#include "platform/audio/PcmChunker.h"
#include "platform/audio/PcmPlayer.h"
#include "platform/audio/VoiceLevelMeter.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "speech/MeetingAudioCaptureManager.h"
#include "speech/NlsVoiceRecorder.h"
#include "speech/NlsVoiceRecorderDelegate.h"
#include "speech/VQRecorderManager.h"
#include "support/FakeSpeechService.h"
#include "support/PulseFixture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::drainMainQueue;
using TestHelpers::waitUntil;

namespace {
// A 440 Hz tone at half scale has an average power of about −9 dBFS; silence is −inf.
constexpr double kToneFloorDb = -30.0;

// Counts reports and keeps the recorded chunks. The counters are atomic and the log locks because
// callbacks need not run on the test's thread. The stream pointer has no such guard, so it has to
// be set before the recorder starts.
struct RecorderProbe : NlsVoiceRecorderDelegate {
    std::atomic<int> started{0}, stopped{0};
    ChunkLog log;
    std::shared_ptr<PushAudioInputStream> stream; // also handed what is recorded, when set
    void recorderDidStart() override { ++started; }
    void recorderDidStop() override { ++stopped; }
    // Logs before writing to the stream, so the log already holds whatever the speech side has
    // been given.
    void voiceRecorded(const QByteArray &chunk) override {
        log.add(chunk);
        if (stream)
            stream->write(chunk);
    }
};

// The audio messages of a turn's stream as the service received them (not the WAV header, not
// the empty end of the audio).
QList<QByteArray> audioMessages(const FakeSpeechService &service) {
    QList<QByteArray> out;
    for (const FakeSpeechService::Message &m : service.messages()) {
        // The header is told apart by its content type and the end by its empty body, so what
        // remains is sound only, in the order received.
        if (m.isAudio() && m.contentType.isEmpty() && !m.body.isEmpty())
            out << m.body;
    }
    return out;
}
} // namespace

class TestAudioCapture : public QObject {
    Q_OBJECT
    std::unique_ptr<PulseFixture> pulse;

private Q_SLOTS:
    // A skip in initTestCase makes Qt Test pass over every test of the class, so the others need
    // no check of their own.
    void initTestCase() {
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
    }
    void init() { pulse = std::make_unique<PulseFixture>(); }
    // Runs after a failed check too, when the test returned before its own stop. The shared
    // recorders outlive the test, and they are stopped before the fixture with its sinks is
    // released.
    void cleanup() {
        MeetingAudioCaptureManager::shared().stopAll();
        if (VQRecorderManager::shared().recorder().isStarted())
            VQRecorderManager::shared().recorder().stop(false);
        pulse.reset();
    }

    // No device is set on the recorder, so it follows the default input. That default therefore
    // has to be the sink's monitor before start() is called.
    void toneIntoASinkArrivesThroughItsMonitorAsChunks() {
        QVERIFY(pulse->loadNullSink("velqo_test_tone", "Tone Sink") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", "velqo_test_tone.monitor"});

        // The speech pages' order: start the recorder, then install the callback.
        VQRecorderManager &manager = VQRecorderManager::shared();
        manager.recorder().start();
        QVERIFY(manager.recorder().isStarted());
        ChunkLog log;
        // The callback holds a reference to the local log, which is why the subject is cleared
        // below before the log goes out of scope.
        manager.audioDataSubject.set([&log](const QByteArray &chunk) { log.add(chunk); });

        PcmPlayer player;
        QVERIFY(player.play(PulseFixture::tone(440, 3000), 16000, 1, "velqo_test_tone").ok());
        // At 16 kHz, 16 bit, mono, a chunk of 640 bytes is 320 samples or 20 ms, so 25 loud chunks
        // are half a second of the 3 s tone.
        QVERIFY(waitUntil([&] { return log.louderThan(kToneFloorDb) >= 25; }, 10000));
        // Read while tone and recorder are both still running; the level belongs to live input.
        const unsigned levelDuringTone = manager.recorder().currentVoiceVolume();
        manager.recorder().stop(true);
        manager.audioDataSubject.clear();
        player.stop();

        QVERIFY(log.allOfSize(640));
        // Resampled through the 48 kHz stereo sink and back, the tone keeps its power (-9 dB) on
        // both servers: the stream averages the two channels itself, where PipeWire's own
        // mix-down would add 3 dB.
        double loudest = -1000;
        // The log also holds silent chunks from before the tone, so the loudest chunk is judged
        // and not the mean. Silence is −inf and leaves the start value of -1000, which fails the
        // range check.
        for (const QByteArray &c : log.chunks())
            loudest = std::max(loudest, VoiceLevelMeter::averagePowerDb(c));
        // A sine of amplitude 0.5 has a mean square of 0.5² / 2 = 0.125, which is −9 dB; the
        // window leaves 3 dB on either side.
        QVERIFY2(loudest > -12 && loudest < -6, qPrintable(QString::number(loudest)));
        QVERIFY2(levelDuringTone > 60 && levelDuringTone < 90, qPrintable(QString::number(levelDuringTone)));
    }

    // Walks one recorder through start, repeated start, silent stop, repeated stop, restart and
    // reported stop. The probe's counters and log run on through all of it, so later checks build
    // on earlier counts.
    void recorderStateMachine() {
        QVERIFY(pulse->loadNullSink("velqo_test_states", "States Sink") != UINT32_MAX);
        RecorderProbe probe;
        NlsVoiceRecorder recorder;
        recorder.setDelegate(&probe);
        recorder.setDeviceUID("velqo_test_states");
        QCOMPARE(recorder.state(), int(NlsVoiceRecorder::NeverStarted));

        recorder.start();
        QCOMPARE(recorder.state(), int(NlsVoiceRecorder::Started));
        QCOMPARE(probe.started.load(), 0); // told later, on the main queue
        QVERIFY(waitUntil([&] { return probe.started == 1 && probe.log.count() >= 5; }));
        recorder.start(); // already started: nothing changes
        // A second report would arrive late, through the main queue, so it gets 100 ms to show up
        // before the count is compared.
        drainMainQueue(100);
        QCOMPARE(probe.started.load(), 1);

        // The argument of stop() decides whether the delegate is told: after false the stopped
        // count stays 0, after true it rises.
        recorder.stop(false);
        QCOMPARE(recorder.state(), int(NlsVoiceRecorder::Stopped));
        // Taken as soon as stop() returns. With chunks of 20 ms, a capture still running would add
        // about ten during the 200 ms drain.
        const int chunksAtStop = probe.log.count();
        drainMainQueue(200);
        QCOMPARE(probe.stopped.load(), 0);
        QCOMPARE(probe.log.count(), chunksAtStop); // nothing after stop returns
        recorder.stop(true);                       // already stopped: nothing happens
        drainMainQueue(50);
        QCOMPARE(probe.stopped.load(), 0);

        recorder.start(); // a new stream on every start
        // The log still holds the first run's chunks, so only growth beyond that count shows that
        // the restarted stream delivers.
        QVERIFY(waitUntil([&] { return probe.log.count() > chunksAtStop + 5; }));
        recorder.stop(true);
        // Exactly one report over the whole test: neither the silent stop nor the repeated one
        // added any.
        QVERIFY(waitUntil([&] { return probe.stopped == 1; }));
        QVERIFY(probe.log.allOfSize(640));

        // Stopping a recorder that never ran still moves its state on, from NeverStarted to
        // Stopped.
        NlsVoiceRecorder neverStarted;
        neverStarted.stop(true);
        QCOMPARE(neverStarted.state(), int(NlsVoiceRecorder::Stopped));
    }

    void meetingCapturesBothSidesAtOnce() {
        QVERIFY(pulse->loadNullSink("velqo_test_mine", "Mine Sink") != UINT32_MAX);
        QVERIFY(pulse->loadNullSink("velqo_test_other", "Other Sink") != UINT32_MAX);
        MeetingAudioCaptureManager &m = MeetingAudioCaptureManager::shared();
        // Has to come before the callbacks and devices are set, because stopAll() clears them, as
        // the end of this test checks.
        m.stopAll();
        ChunkLog mine, other;
        int errors = 0;
        m.micProxy().onData.set([&mine](const QByteArray &c) { mine.add(c); });
        m.systemProxy().onData.set([&other](const QByteArray &c) { other.add(c); });
        for (MeetingVoiceRecorderProxy *p : {&m.micProxy(), &m.systemProxy()})
            p->onError.set([&errors](const MeetingVoiceRecorderError &) { ++errors; });
        // The UID is the sink's own name, without ".monitor", and the recording still carries what
        // is played into that sink.
        m.micRecorder().setDeviceUID(QString("velqo_test_mine"));
        m.systemRecorder().setDeviceUID(QString("velqo_test_other"));
        m.micRecorder().start();
        m.systemRecorder().start();
        QCOMPARE(m.micRecorder().state(), MeetingVoiceRecorder::State::started);
        QCOMPARE(m.systemRecorder().state(), MeetingVoiceRecorder::State::started);

        PcmPlayer player;
        QVERIFY(player.play(PulseFixture::tone(660, 3000), 16000, 1, "velqo_test_other").ok());
        // The microphone side is counted by chunks and not by loudness: nothing plays into its
        // sink, yet silence must arrive as a steady stream too.
        QVERIFY(waitUntil([&] { return other.louderThan(kToneFloorDb) >= 25 && mine.count() >= 25; }, 10000));
        player.stop();
        m.stopAll();

        // The tone went to the other sink only, so one loud chunk here would mean that the two
        // sides are mixed up.
        QCOMPARE(mine.louderThan(kToneFloorDb), 0);
        QVERIFY(mine.allOfSize(640) && other.allOfSize(640));
        QCOMPARE(errors, 0);
        QCOMPARE(m.micRecorder().state(), MeetingVoiceRecorder::State::stopped);
        // The callbacks refer to this test's local logs and counter, so they must not stay
        // installed on the shared manager.
        QVERIFY(!m.micProxy().onData.isSet() && !m.systemProxy().onError.isSet());
        QVERIFY(!m.micRecorder().deviceUID() && !m.systemRecorder().deviceUID());
    }

    // A UID that matches no device is not an error: the recorder starts and delivers chunks all
    // the same. The error count is read after a drain, so a late report would still be seen.
    void unknownDeviceRecordsTheDefaultInput() {
        MeetingVoiceRecorder recorder;
        auto proxy = std::make_shared<MeetingVoiceRecorderProxy>();
        ChunkLog log;
        int errors = 0;
        proxy->onData.set([&log](const QByteArray &c) { log.add(c); });
        proxy->onError.set([&errors](const MeetingVoiceRecorderError &) { ++errors; });
        recorder.setDelegate(proxy);
        recorder.setDeviceUID(QString("velqo_no_such_device"));
        recorder.start();
        QCOMPARE(recorder.state(), MeetingVoiceRecorder::State::started);
        QVERIFY(waitUntil([&] { return log.count() >= 5; }));
        recorder.stop(false);
        drainMainQueue(50);
        QCOMPARE(errors, 0);
    }

    void vanishedDeviceStopsThatSideWithAnError() {
        const uint32_t module = pulse->loadNullSink("velqo_test_vanish", "Vanishing Sink");
        QVERIFY(module != UINT32_MAX);
        MeetingVoiceRecorder recorder;
        auto proxy = std::make_shared<MeetingVoiceRecorderProxy>();
        ChunkLog log;
        QList<MeetingVoiceRecorderError> errors;
        proxy->onData.set([&log](const QByteArray &c) { log.add(c); });
        proxy->onError.set([&errors](const MeetingVoiceRecorderError &e) { errors << e; });
        recorder.setDelegate(proxy);
        recorder.setDeviceUID(QString("velqo_test_vanish"));
        recorder.start();
        // The stream must be delivering before the sink is removed; otherwise the test would
        // exercise a failed start instead of a loss in mid-recording.
        QVERIFY(waitUntil([&] { return log.count() >= 5; }));

        QVERIFY(PulseFixture::unload(module));
        QVERIFY(waitUntil([&] { return !errors.isEmpty(); }));
        // One loss gives one report, however many signs of it the stream sees.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().domain, QString("MeetingVoiceRecorderErrorDomain"));
        QVERIFY(errors.first().code != 0);
        QVERIFY2(errors.first().description.contains("no longer available"),
                 qPrintable(errors.first().description));
        // The test never calls stop(); the recorder got here by itself when its device went.
        QCOMPARE(recorder.state(), MeetingVoiceRecorder::State::stopped);
    }

    // Beside a player at a low latency PulseAudio hands the recording on in pieces smaller than
    // a chunk (PipeWire's pulse server in the 20 ms fragment asked for); handed on as captured,
    // each goes to the speech service at once, and the service gets every byte the recorder
    // captured, in order, in no more messages than pieces.
    void piecesAsCapturedReachTheSpeechServiceWhole() {
        // Only a server that does not name PipeWire in its info is held to small pieces; the
        // checks on bytes and order apply to both.
        const bool smallPiecesExpected = !PulseFixture::pactl({"info"}).contains("PipeWire");
        QVERIFY(pulse->loadNullSink("velqo_test_pieces", "Pieces Sink") != UINT32_MAX);
        FakeSpeechService service;
        service.useForSpeech();
        RecorderProbe probe;
        // One stream with two ends: voiceRecorded() writes the pieces into it and the recognizer
        // takes its audio from it.
        probe.stream = PushAudioInputStream::create();
        auto config = SpeechConfig::fromAuthorizationToken("test-token", "westeurope");
        config->setSpeechRecognitionLanguage("en-US");
        auto recognizer = SpeechRecognizer::fromConfig(config, AudioConfig::fromStreamInput(probe.stream));
        recognizer->startContinuousRecognition();

        NlsVoiceRecorder recorder;
        recorder.setDelegate(&probe);
        recorder.setDeviceUID("velqo_test_pieces");
        recorder.setDelivery(AudioDelivery::asCaptured);
        recorder.start();
        QVERIFY(recorder.isStarted());
        // Played by the server's own client, asking for the latency parec is measured beside.
        QProcess player;
        player.start("pacat", {"--playback", "--latency-msec=20", "-d", "velqo_test_pieces", "--raw",
                               "--format=s16le", "--rate=16000", "--channels=1"});
        QVERIFY(player.waitForStarted());
        // QProcess hands the data to the child as the event loop runs, so the tone flows out
        // during the wait below.
        player.write(PulseFixture::tone(440, 4000));
        auto smallPieces = [&] {
            int n = 0;
            for (const QByteArray &piece : probe.log.chunks())
                n += piece.size() < PcmChunker::kSpeechChunkBytes ? 1 : 0;
            return n;
        };
        QVERIFY2(waitUntil(
                     [&] {
                         // Loud pieces show that the tone arrives, small ones that nothing
                         // gathered them into full chunks. Where small pieces are not expected,
                         // the second condition counts as met.
                         return probe.log.louderThan(kToneFloorDb) >= 25 &&
                                (!smallPiecesExpected || smallPieces() >= 25);
                     },
                     15000),
                 qPrintable(QStringLiteral("%1 pieces, %2 smaller than a chunk")
                                .arg(probe.log.count())
                                .arg(smallPieces())));
        // The order matters: once stop() returns no piece is added, so the log is final and
        // nothing is written to the stream after it is closed.
        recorder.stop(false);
        player.kill();
        player.waitForFinished();
        probe.stream->close();

        QByteArray recorded;
        for (const QByteArray &piece : probe.log.chunks())
            recorded += piece;
        // Waits for at least the recorded size, not for an exact match, so surplus bytes end the
        // wait and then fail the comparison below.
        QVERIFY(waitUntil([&] { return audioMessages(service).join().size() >= recorded.size(); }, 10000));
        const QList<QByteArray> sent = audioMessages(service);
        // Comparing the joined bytes finds loss, repetition and wrong order, wherever the borders
        // between messages fall.
        QVERIFY(sent.join() == recorded);
        // Several pieces may share one message, but splitting pieces so that messages outnumber
        // them fails.
        QVERIFY2(
            sent.size() <= probe.log.count(),
            qPrintable(QStringLiteral("%1 messages for %2 pieces").arg(sent.size()).arg(probe.log.count())));
        recognizer->stopContinuousRecognition();
    }

    void playerReportsDurationPositionAndEnd() {
        QVERIFY(pulse->loadNullSink("velqo_test_player", "Player Sink") != UINT32_MAX);
        PcmPlayer player;
        int finished = 0;
        AudioStatus outcome{-1, {}};
        player.onFinished = [&](const AudioStatus &st) {
            ++finished;
            outcome = st;
        };
        // 600 ms at 24 kHz, two channels and 16 bit are 57600 bytes; at 96000 bytes a second that
        // gives the 0.6 s expected of duration().
        QVERIFY(player.play(PulseFixture::tone(440, 600, 24000, 2), 24000, 2, "velqo_test_player").ok());
        QVERIFY(player.isPlaying());
        QCOMPARE(player.duration(), 0.6);
        QVERIFY(waitUntil([&] { return player.position() > 0.05; }));
        QVERIFY(waitUntil([&] { return finished == 1; }));
        QVERIFY(outcome.ok());
        QVERIFY(!player.isPlaying());
        // After a natural end the position stays at the full length and does not fall back to
        // zero.
        QCOMPARE(player.position(), 0.6);

        // The same player takes a second clip of another rate and channel count, so nothing of the
        // first format may stick.
        QVERIFY(player.play(PulseFixture::tone(440, 3000), 16000, 1, "velqo_test_player").ok());
        QVERIFY(waitUntil([&] { return player.position() > 0.1; }));
        player.pause();
        QVERIFY(player.isPaused());
        const double pausedAt = player.position();
        QTest::qWait(300);
        // Running on would have added about 0.3 s during the wait; the 0.05 s allowed covers a
        // small advance as the pause takes hold.
        QVERIFY(player.position() - pausedAt < 0.05);
        player.resume();
        QVERIFY(waitUntil([&] { return player.position() > pausedAt + 0.1; }));
        player.stop();
        const double stoppedAt = player.position();
        // stop() keeps the place reached: the position is neither reset to zero nor moved to the
        // clip's end of 3 s.
        QVERIFY(stoppedAt > 0.1 && stoppedAt < 3.0);
        drainMainQueue(300);
        QCOMPARE(finished, 1); // a stopped playback does not report an end
        QVERIFY(!player.isPlaying());
    }
};

VELQO_TEST(TestAudioCapture)
#include "TestAudioCapture.moc"
