#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <sndfile.h>

#include "history/RecordingTool.h"
#include "platform/audio/PcmPlayer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

bool haveTestServer() {
    return qEnvironmentVariable("PULSE_SERVER").contains(QLatin1String("velqo-test"));
}

QByteArray stereoTone(double hz, int ms, int rate = 44100) {
    const int frames = rate * ms / 1000;
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (int i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = qint16(16000 * std::sin(2 * M_PI * hz * i / rate));
    return pcm;
}

// Root mean square of the file's samples, and its format.
double rms(const QString &path, SF_INFO *info) {
    SNDFILE *f = sf_open(path.toLocal8Bit().constData(), SFM_READ, info);
    if (!f)
        return -1;
    QVector<short> s(int(info->frames * info->channels));
    sf_readf_short(f, s.data(), info->frames);
    sf_close(f);
    double sum = 0;
    for (short v : s)
        sum += double(v) * v;
    return s.isEmpty() ? 0 : std::sqrt(sum / s.size());
}

} // namespace

// Recording and playback on the private sound server of scripts/test: what plays into the
// default output is recorded through its monitor, and the recording plays back.
class TestRecordingOnSoundServer : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init() {
        if (!haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
    }

    // Records a tone played into the default output.
    static void recordTone(RecordingTool &tool, const QString &name) {
        tool.startRecording(name);
        QVERIFY(tool.recorder && tool.recorder->isRecording());
        PcmPlayer speaker;
        // A null sink hands its monitor data only while something plays into it.
        QVERIFY(speaker.play(stereoTone(440, 4000), 44100, 2).ok());
        QVERIFY(TestHelpers::waitUntil([&] { return tool.recorder->framesWritten() >= 44100; }, 10000));
        tool.stopRecording();
    }

    void recordsWhatTheDefaultInputHears() {
        RecordingTool tool(m_dir.path());
        recordTone(tool, "1718000000");

        SF_INFO info{};
        const double level = rms(m_dir.path() + "/1718000000.caf", &info);
        QCOMPARE(info.format, SF_FORMAT_CAF | SF_FORMAT_PCM_16);
        QCOMPARE(info.samplerate, 44100);
        QCOMPARE(info.channels, 2);
        QVERIFY2(info.frames >= 44100, qPrintable(QString::number(info.frames)));
        QVERIFY2(level > 1000, qPrintable(QString::number(level))); // the tone, not silence
    }

    void playsPausesAndResumes() {
        RecordingTool tool(m_dir.path());
        recordTone(tool, "playback");

        tool.play("playback", "caf");
        QVERIFY(tool.player && tool.player->isPlaying());
        QVERIFY(tool.player->duration() >= 1.0);
        QVERIFY(TestHelpers::waitUntil([&] { return tool.player->currentTime() > 0.3; }));
        tool.player->pause();
        const double pausedAt = tool.player->currentTime();
        QTest::qWait(300);
        QCOMPARE(tool.player->currentTime(), pausedAt);
        QVERIFY(tool.player->play());
        QVERIFY(TestHelpers::waitUntil([&] { return tool.player->currentTime() > pausedAt + 0.1; }));
        // Played to the end, the player is back at the start.
        QVERIFY(TestHelpers::waitUntil([&] { return !tool.player->isPlaying(); }, 10000));
        QCOMPARE(tool.player->currentTime(), 0.0);
        tool.stopPlaying();
        QVERIFY(!tool.player);
    }
};

VELQO_TEST(TestRecordingOnSoundServer)
#include "TestRecordingOnSoundServer.moc"
