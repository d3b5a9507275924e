/*
 * Points the PulseAudio client at a socket that does not exist, or at one that accepts and stays
 * silent, and checks how recorders, player and device manager report it. The choice is made
 * through the PULSE_SERVER variable, which init() sets and cleanup() puts back around each test.
 * Objects under test are therefore created inside the tests, after the variable has its value.
 */
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "platform/audio/PcmPlayer.h"
#include "platform/audio/PulseAudioSystem.h"
#include "speech/MeetingVoiceRecorder.h"
#include "speech/MeetingVoiceRecorderProxy.h"
#include "speech/NlsVoiceRecorder.h"
#include "speech/VQAudioDeviceManager.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

// Without a sound server every audio call fails with a reason, at once or after its time limit,
// and nothing is left half started. The client never starts a server of its own.
class TestAudioNoServer : public QObject {
    Q_OBJECT
    QByteArray savedServer;
    QTemporaryDir dir;

    // Collects the errors of one failed start. After the first error it drains for another 100 ms,
    // so a duplicate report would be in the list too; callers rely on that when they expect
    // exactly one.
    static QList<MeetingVoiceRecorderError> startMeetingRecorder(MeetingVoiceRecorder &recorder) {
        auto proxy = std::make_shared<MeetingVoiceRecorderProxy>();
        QList<MeetingVoiceRecorderError> errors;
        proxy->onError.set([&errors](const MeetingVoiceRecorderError &e) { errors << e; });
        recorder.setDelegate(proxy);
        recorder.setDeviceUID(QString("spk"));
        recorder.start();
        waitUntil([&] { return !errors.isEmpty(); });
        TestHelpers::drainMainQueue(100);
        return errors;
    }

private Q_SLOTS:
    void init() {
        savedServer = qgetenv("PULSE_SERVER");
        // No test creates missing.sock, so connecting fails at once instead of running into the
        // time limit.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath("missing.sock")));
    }
    void cleanup() { qputenv("PULSE_SERVER", savedServer); }

    void missingServerFailsClearly() {
        MeetingVoiceRecorder meeting;
        const QList<MeetingVoiceRecorderError> errors = startMeetingRecorder(meeting);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().domain, QString("MeetingVoiceRecorderErrorDomain"));
        QVERIFY(errors.first().code != 0);
        QVERIFY2(errors.first().description.startsWith("AudioQueueNewInput error ") &&
                     errors.first().description.contains("Cannot reach the sound server"),
                 qPrintable(errors.first().description));
        // A failed start leaves the recorder as it was made, neither started nor stopped.
        QCOMPARE(meeting.state(), MeetingVoiceRecorder::State::initialized);

        // This recorder has no delegate here, so the failure shows only in its unchanged state.
        NlsVoiceRecorder recorder;
        recorder.start();
        QCOMPARE(recorder.state(), int(NlsVoiceRecorder::NeverStarted));

        PcmPlayer player;
        const AudioStatus played = player.play(QByteArray(3200, '\0'), 16000, 1);
        QVERIFY(!played.ok());
        QVERIFY(!player.isPlaying());

        VQAudioDeviceManager manager(std::make_shared<PulseAudioSystem>());
        // The source answers whether the microphone is relayed. False takes the system sound route
        // and true, further down, the microphone one; both must fail with the same reason.
        manager.setMicRelaySource([] { return false; });
        QVERIFY(!manager.toSettingAudio(true));
        QVERIFY2(manager.lastError().contains("Cannot reach the sound server"),
                 qPrintable(manager.lastError()));
        QVERIFY(!manager.prepareMeetingAudioRoute());
        QVERIFY(manager.lastError().contains("Cannot reach the sound server"));
        manager.setMicRelaySource([] { return true; });
        QVERIFY(!manager.toSettingAudio(true));
        QVERIFY(manager.lastError().contains("Cannot reach the sound server"));
        manager.restoreMeetingAudioRoute(); // nothing to restore, nothing breaks
        // Turning the route off succeeds even without a server, because none was ever prepared.
        QVERIFY(manager.toSettingAudio(false));
    }

    void serverThatNeverAnswersTimesOut() {
        // A socket that accepts connections but never speaks.
        QLocalServer silent;
        QVERIFY(silent.listen(dir.filePath("silent.sock")));
        // Replaces the path set by init(); cleanup() still restores the value saved before either.
        qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(silent.fullServerName()));

        MeetingVoiceRecorder meeting;
        // The client's own time limit has to run out within the helper's wait, or the list would
        // come back empty.
        const QList<MeetingVoiceRecorderError> errors = startMeetingRecorder(meeting);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().description.contains("did not answer in time"),
                 qPrintable(errors.first().description));
        QCOMPARE(meeting.state(), MeetingVoiceRecorder::State::initialized);

        PulseAudioSystem system;
        const AudioResult<QList<AudioDevice>> sinks = system.sinks();
        // The result itself tests false, so a server that fails to answer cannot be mistaken for
        // one that has no outputs.
        QVERIFY(!sinks);
        QVERIFY(sinks.status.description.contains("did not answer in time"));
    }
};

VELQO_TEST(TestAudioNoServer)
#include "TestAudioNoServer.moc"
