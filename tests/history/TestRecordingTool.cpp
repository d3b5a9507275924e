/*
 * Records and plays sound through a RecordingTool whose audio devices live in memory, and reads
 * the resulting files back with libsndfile, so the tool is not its own witness. Samples made by
 * ramp enter through the audio object's feed, and come back either from the .caf file through
 * readSound or from the player through listen, to be compared value for value. The audio object is
 * attached before recording or playing starts. Tests that pass m_dir share one temporary folder,
 * so each records under names of its own.
 */
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

#include "history/MemoryAudioDevices.h"
#include "history/RecordingTool.h"
#include "support/TestRegistry.h"

namespace {

// Values step by 37 and wrap at 20000, so they stay within -10000 to 9999 and repeat only after
// 20000 samples. A block that is lost, doubled or shifted by a few frames therefore shows up in a
// comparison, which silence or a constant would hide.
QVector<qint16> ramp(int frames, int channels = 2) {
    QVector<qint16> s(frames * channels);
    for (int i = 0; i < s.size(); ++i)
        s[i] = qint16((i * 37) % 20000 - 10000);
    return s;
}

struct SoundFile {
    // Zeroed because sf_open expects the format field to be 0 when it opens a file for reading.
    SF_INFO info{};
    QVector<qint16> samples;
};

// A file that cannot be opened gives zero frames and no samples, so the caller's comparison fails
// instead of the helper.
SoundFile readSound(const QString &path) {
    SoundFile f;
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &f.info);
    if (!file)
        return f;
    // Sized in samples, while the read below counts frames: 5410 stereo frames need room for 10820
    // values.
    f.samples.resize(int(f.info.frames * f.info.channels));
    sf_readf_short(file, f.samples.data(), f.info.frames);
    sf_close(file);
    return f;
}

} // namespace

class TestRecordingTool : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void namesOfRecordings_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("withFraction");
        QTest::newRow("integral") << 1718000000.0 << "1718000000"
                                  << "1718000000.0";
        QTest::newRow("fraction") << 1718000000.25 << "1718000000"
                                  << "1718000000.25";
        // Rounding would give 1718000001, a name that belongs to the next second.
        QTest::newRow("cut, not rounded") << 1718000000.9 << "1718000000"
                                          << "1718000000.9";
        QTest::newRow("milliseconds") << 1718000000.123 << "1718000000"
                                      << "1718000000.123";
    }
    void namesOfRecordings() {
        QFETCH(double, seconds);
        QFETCH(QString, whole);
        QFETCH(QString, withFraction);
        QCOMPARE(RecordingTool::recordingNameWholeSeconds(seconds), whole);
        QCOMPARE(RecordingTool::recordingNameWithFraction(seconds), withFraction);
    }

    void recordsLinearPcmCafInDocuments() {
        RecordingTool tool;
        QCOMPARE(tool.basePath, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        auto audio = useMemoryAudio(tool);
        tool.startRecording("1718000000");
        QVERIFY(tool.recorder && tool.recorder->isRecording());
        QCOMPARE(audio->inputRate, 44100);
        QCOMPARE(audio->inputChannels, 2);
        // Two blocks of different length, 4410 and 1000 frames, show that successive deliveries
        // are joined in order without a gap.
        const QVector<qint16> first = ramp(4410), second = ramp(1000);
        audio->feed(first);
        audio->feed(second);
        tool.stopRecording();
        QVERIFY(!tool.recorder);
        audio->feed(ramp(10)); // after the stop nothing more is written

        const QString path = tool.basePath + "/1718000000.caf";
        // aacPath holds the full path of the file even though the recording is CAF with 16-bit
        // PCM, not AAC.
        QCOMPARE(tool.aacPath, std::optional(path));
        const SoundFile f = readSound(path);
        QCOMPARE(f.info.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
        QCOMPARE(f.info.samplerate, 44100);
        QCOMPARE(f.info.channels, 2);
        QCOMPARE(f.samples, first + second);
        // The mask 0x0077 covers the group and other bits of QFileDevice::Permissions, so any
        // right granted beyond the owner makes the result non-zero.
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions()); // owner only
        QCOMPARE(tool.recordingURL("1718000000"), std::optional(QUrl::fromLocalFile(path)));

        // A meeting's name keeps its decimal point.
        tool.startRecording("1718000000.5");
        tool.stopRecording();
        QVERIFY(QFile::exists(tool.basePath + "/1718000000.5.caf"));
    }

    void secondStartReplacesTheRecording() {
        RecordingTool tool(m_dir.path());
        auto audio = useMemoryAudio(tool);
        tool.startRecording("one");
        audio->feed(ramp(100));
        tool.startRecording("two"); // the first file is completed, the second takes the input
        audio->feed(ramp(50));
        tool.stopRecording();
        // 100 and not 150 frames: what is fed after the second start must not reach the first
        // file.
        QCOMPARE(readSound(m_dir.path() + "/one.caf").info.frames, sf_count_t(100));
        QCOMPARE(readSound(m_dir.path() + "/two.caf").info.frames, sf_count_t(50));
    }

    void withoutInputNothingIsRecorded() {
        RecordingTool tool(m_dir.path());
        // Both factories return null, as on a machine without a microphone or a speaker.
        tool.setAudioDevices([] { return std::unique_ptr<RecordingInput>(); },
                             [] { return std::unique_ptr<RecordingOutput>(); });
        tool.startRecording("nodevice");
        QVERIFY(!tool.recorder);
        // The path is set even though no recorder was created, so aacPath alone does not prove
        // that a recording exists.
        QCOMPARE(tool.aacPath, std::optional(m_dir.path() + "/nodevice.caf"));
        tool.stopRecording(); // nothing held: nothing happens
        QVERIFY(!tool.recorder);
    }

    void deleteAndAddress() {
        RecordingTool tool(m_dir.path());
        // recordingURL gives no value unless the file is there; the same call is used below to see
        // the file appear and disappear.
        QVERIFY(!tool.recordingURL("missing"));
        tool.deleteRecording("missing");
        // Deleting a name without a file is harmless, yet it still points aacPath at that name.
        QCOMPARE(tool.aacPath, std::optional(m_dir.path() + "/missing.caf"));

        auto audio = useMemoryAudio(tool);
        tool.startRecording("gone");
        tool.stopRecording();
        QVERIFY(tool.recordingURL("gone"));
        tool.deleteRecording("gone");
        QVERIFY(!tool.recordingURL("gone"));
        QVERIFY(!QFile::exists(m_dir.path() + "/gone.caf"));
    }

    void playsPausesAndRewindsAtTheEnd() {
        RecordingTool tool(m_dir.path());
        auto audio = useMemoryAudio(tool);
        const QVector<qint16> sound = ramp(44100 * 2); // 2 s
        tool.startRecording("play");
        audio->feed(sound);
        tool.stopRecording();

        tool.play("missing", "caf");
        QVERIFY(!tool.player);
        tool.stopPlaying(); // nothing held

        tool.play("play", "caf");
        QVERIFY(tool.player && tool.player->isPlaying());
        QCOMPARE(tool.player->duration(), 2.0);
        QCOMPARE(audio->outputRate, 44100);
        QCOMPARE(audio->outputChannels, 2);
        // listen counts frames and returns samples: 44100 stereo frames are 88200 values, exactly
        // the first of the two seconds.
        QCOMPARE(audio->listen(44100), sound.mid(0, 88200));
        QCOMPARE(tool.player->currentTime(), 1.0);

        tool.player->pause();
        QVERIFY(!tool.player->isPlaying());
        // A paused player hands out nothing, and the position must not move while the output keeps
        // asking.
        QVERIFY(audio->listen(100).isEmpty());
        QCOMPARE(tool.player->currentTime(), 1.0);
        tool.player->play(); // resumes where it was
        QCOMPARE(audio->listen(22050), sound.mid(88200, 44100));
        // Still 1, because resuming continues the playback already begun; only the restart after
        // the end raises it to 2.
        QCOMPARE(audio->plays, 1);

        // Only 22050 frames are left at 1.5 s, so this request runs past the end, which stops the
        // player and rewinds it to 0 while keeping it held.
        audio->listen(1000000); // to the end
        QCOMPARE(tool.player->currentTime(), 0.0);
        QVERIFY(!tool.player->isPlaying());
        tool.player->play(); // from the start again
        QCOMPARE(audio->plays, 2);
        QCOMPARE(audio->listen(10), sound.mid(0, 20));

        tool.stopPlaying();
        QVERIFY(!tool.player);
        QVERIFY(audio->listen(10).isEmpty());
    }
};

VELQO_TEST(TestRecordingTool)
#include "TestRecordingTool.moc"
