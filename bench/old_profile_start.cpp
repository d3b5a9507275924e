// Start-up with a profile of the release that kept the picture history's pictures inline in the
// settings file: two translations of 20-megapixel pictures (their sources TIFF, as that release
// kept them), a settings file of about 170 MB. Against a fresh profile signed in the same way,
// in turns (fresh, old, …) after one warm-up of each: the time from start to home, the
// process's peak resident memory until the pictures are moved (or, for the fresh profile, a
// few seconds after home), how long the move took after home, and the settings file's size at
// the end. Every service address points at a closed port on 127.0.0.1.
// Needs an X server in DISPLAY (xvfb-run -a build/bench/bench_old_profile_start [--rounds N]).
// Exits 1 when a target is missed, 2 when nothing was measured.
#include <QCoreApplication>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "BenchMeasures.h"

namespace {

// Compared with the median of the rounds' old-to-fresh ratios: 1200 ms against 1000 ms still
// passes.
constexpr double kHomeRatioTarget = 1.2;
constexpr double kPeakTargetMb = 300;
constexpr qint64 kSettingsTargetBytes = 64 * 1024;
// Applies twice in one start, first to the wait for home and then, on a new clock, to the wait for
// the move.
constexpr int kTimeoutMs = 180000;
// A fresh profile has no move to wait for, so its memory is watched for this fixed time after home
// instead.
constexpr int kFreshSettleMs = 3000;

// What one start measured. A zero homeMs, or a zero movedMs for the old profile, means that the
// event was not seen, and startOnce then returns no result.
struct Start {
    double homeMs = 0;
    double movedMs = 0; // after home; 0 for the fresh profile
    double peakMb = 0;
    qint64 settingsBytes = 0;
};

// Reads one kB figure of a process from /proc and gives it in MB: with the field "VmHWM:", a line
// "VmHWM: 307200 kB" gives 300. The field must include its colon, because the number is taken from
// right behind it. A process that has gone gives 0.
double statusMb(qint64 pid, const QByteArray &field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// A picture with detail everywhere, so that no format makes it small.
QImage detailed(QSize size) {
    // Three bytes per pixel, so x below counts bytes, not pixels. The largest source comes to 5472
    // × 3648 × 3, about 59.9 MB of pixel data.
    QImage image(size, QImage::Format_RGB888);
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < size.width() * 3; ++x)
            line[x] = uchar((x * 7 + y * 13 + (x * y) % 251) & 0xff);
    }
    return image;
}

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, format).write(image);
    return bytes;
}

// The JSON object is left open on purpose: the caller adds further keys or just the closing brace.
// The userId 42 has to match the number at the end of the history key in oldSettings.
QByteArray profileStart() {
    return "{\"toDayTime\":\"" + QDate::currentDate().toString("yyyy-MM-dd").toUtf8() +
           "\",\"login_token\":\"t\",\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\",\"avatarAddress\":\"\","
           "\"hasPassword\":true,\"userId\":\"42\",\"mobile\":\"\",\"nickName\":\"n\"}";
}

// The old release's settings: the profile and two records with their pictures inline.
QByteArray oldSettings() {
    // Base64 turns 3 bytes into 4, so 59.9 MB of pixels become about 80 MB of text, and the two
    // records together about 160 MB. Each picture is encoded once and used in both records.
    const QByteArray source = encoded(detailed(QSize(5472, 3648)), "TIFF").toBase64();
    const QByteArray translated = encoded(detailed(QSize(1600, 1067)), "JPEG").toBase64();
    QByteArray records;
    for (int i = 0; i < 2; ++i) {
        // The parentheses matter: + binds tighter than ?:, so without them the second record would
        // shrink to a lone comma. The index keeps timeStr and title distinct, 1700000000.5 and
        // 1700000001.5.
        records += (i ? "," : "") + QByteArray("{\"form\":\"自动检测\",\"newImgage\":\"") + translated +
                   "\",\"oldImgage\":\"" + source + "\",\"resultText\":\"你好\",\"sourceText\":\"hello\","
                   "\"time\":\"2024-06-10 14:13:20\",\"timeStr\":" + QByteArray::number(1700000000 + i) +
                   ".5,\"title\":\"" + QByteArray::number(1700000000 + i) + ".5\",\"to\":\"中文\"}";
    }
    return profileStart() + ",\"imageHistorys42\":[" + records + "]}";
}

// Runs the program once in a home folder of its own, which is deleted on return. With old set it
// waits for the pictures to be moved, otherwise for the settle time. Returns nothing when the
// settings can't be written, the program doesn't start, home never shows or the move isn't seen.
std::optional<Start> startOnce(const QString &program, const QByteArray &settings, bool old) {
    QTemporaryDir home;
    const QString config = home.path() + "/.config/Velqo";
    QDir().mkpath(config);
    {
        // The block closes the file before the program starts, so the program finds the settings
        // complete on disk.
        QFile f(config + "/defaults.json");
        if (!f.open(QIODevice::WriteOnly) || f.write(settings) != settings.size())
            return std::nullopt;
    }
    // The system environment is kept for DISPLAY and the like. The XDG folders are set besides
    // HOME because inherited values would take precedence over it and lead out of the temporary
    // folder.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
    env.insert("XDG_CACHE_HOME", home.path() + "/.cache");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // A closed local port refuses connections at once, so no network delay enters the times.
    for (const char *name : {"VELQO_API_BASE", "VELQO_AI_STREAM_BASE", "VELQO_STATIC_BASE", "VELQO_TRANSLATE_BASE",
                             "VELQO_TRANSLATE_LOCAL_BASE", "VELQO_SPEECH_STT_BASE", "VELQO_SPEECH_TTS_BASE"})
        env.insert(name, "http://127.0.0.1:9");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    // Started before the process, so that creating it counts towards the time to home.
    clock.start();
    process.start(program);
    if (!process.waitForStarted())
        return std::nullopt;
    const qint64 pid = process.processId();
    Start s;
    QByteArray log;
    double peak = 0;
    // VmHWM is the kernel's own high-water mark, so a short spike between two samples is not lost.
    // The maximum keeps the last good figure when the process has gone and statusMb gives 0. The
    // wait of up to 10 ms paces the loops, and reading the output keeps the log current.
    const auto sample = [&] {
        peak = std::max(peak, statusMb(pid, "VmHWM:"));
        process.waitForReadyRead(10);
        log += process.readAll();
    };
    // Searching the whole log finds the message even when it arrives split over two reads. The
    // loop also ends when the process exits or time runs out, leaving homeMs at 0.
    while (s.homeMs == 0 && clock.elapsed() < kTimeoutMs && process.state() == QProcess::Running) {
        sample();
        if (log.contains("main window shows HomeVC"))
            s.homeMs = double(clock.nsecsElapsed()) / 1e6;
    }
    // The absence of a set-aside settings file is taken as the sign that the move is done. It is
    // asked only after the wait for home.
    const auto moved = [&] {
        return QDir(config).entryList({"defaults.json.aside-*"}, QDir::Files).isEmpty();
    };
    QElapsedTimer after;
    after.start();
    while (s.homeMs > 0 && process.state() == QProcess::Running && after.elapsed() < kTimeoutMs &&
           (old ? !moved() : after.elapsed() < kFreshSettleMs))
        sample();
    // The loop may also have ended by timeout or exit, so the condition is checked again;
    // otherwise movedMs stays 0 and the start is rejected below.
    if (old && moved())
        s.movedMs = double(after.nsecsElapsed()) / 1e6;
    // Catches growth since the loop's last sample; it has to come before the process is ended,
    // while its status can still be read.
    sample();
    s.peakMb = peak;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    // Read after the process has ended, so that anything it writes while closing is included.
    s.settingsBytes = QFileInfo(config + "/defaults.json").size();
    if (s.homeMs == 0 || (old && s.movedMs == 0)) {
        std::printf("%s profile: %s\n", old ? "old" : "fresh",
                    s.homeMs == 0 ? "home never came" : "the pictures were not moved");
        std::fwrite(log.right(2000).constData(), 1, size_t(log.right(2000).size()), stdout);
        return std::nullopt;
    }
    return s;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const int rounds = BenchMeasures::roundsFrom(app.arguments(), 3);
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("old profile start: needs an X server in DISPLAY (xvfb-run -a %s)\n", argv[0]);
        return 2;
    }
    const QString program = QStringLiteral(VELQO_BENCH_APP);
    const QByteArray fresh = profileStart() + "}";
    const QByteArray old = oldSettings();
    std::printf("old profile: settings file of %.1f MB\n", double(old.size()) / 1e6);

    // The warm-up results are dropped, but a failure here already ends the bench.
    if (!startOnce(program, fresh, false) || !startOnce(program, old, true))
        return 2;
    std::vector<double> freshHome, oldHome, ratios, freshPeak, oldPeak, movedMs;
    qint64 settingsBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto f = startOnce(program, fresh, false);
        const auto o = startOnce(program, old, true);
        // One failed start discards the whole run, since a ratio needs both halves of its pair.
        if (!f || !o)
            return 2;
        freshHome.push_back(f->homeMs);
        oldHome.push_back(o->homeMs);
        ratios.push_back(o->homeMs / f->homeMs);
        freshPeak.push_back(f->peakMb);
        oldPeak.push_back(o->peakMb);
        movedMs.push_back(o->movedMs);
        // The largest file of any round counts, so one round that stays big misses the target.
        settingsBytes = std::max(settingsBytes, o->settingsBytes);
        std::printf("round %d: home after %.0f ms (fresh) and %.0f ms (old), ratio %.2f; peak %.0f MB and "
                    "%.0f MB; pictures moved %.0f ms after home; settings file %lld bytes\n",
                    r + 1, f->homeMs, o->homeMs, ratios.back(), f->peakMb, o->peakMb, o->movedMs,
                    qlonglong(o->settingsBytes));
    }
    const auto median = [](const std::vector<double> &v) { return BenchMeasures::percentile(v, 0.5); };
    // The median of the paired ratios, not the ratio of the medians, so a slow spell that hits
    // both starts of a round cancels out. Fresh 500, 1000, 500 and old 550, 1100, 800 give ratios
    // 1.1, 1.1, 1.6 and a median of 1.1; the medians 800 and 500 would give 1.6.
    const double ratio = median(ratios);
    // Memory is judged by the worst round, not the median.
    const double peak = *std::max_element(oldPeak.begin(), oldPeak.end());
    std::printf("start to home, median: fresh %.0f ms, old %.0f ms; ratio %.2f (target at most %.1f)\n",
                median(freshHome), median(oldHome), ratio, kHomeRatioTarget);
    std::printf("peak resident, highest: old %.0f MB (target at most %.0f), fresh %.0f MB\n", peak, kPeakTargetMb,
                *std::max_element(freshPeak.begin(), freshPeak.end()));
    std::printf("pictures moved after home, median: %.0f ms; settings file at the end: %lld bytes (target at "
                "most %lld)\n",
                median(movedMs), qlonglong(settingsBytes), qlonglong(kSettingsTargetBytes));
    // Every target is checked even after a miss, so one run names all that failed. A value equal
    // to its target passes.
    bool ok = true;
    if (ratio > kHomeRatioTarget) {
        std::printf("FAIL: home %.2f times as late as with a fresh profile\n", ratio);
        ok = false;
    }
    if (peak > kPeakTargetMb) {
        std::printf("FAIL: %.0f MB at the peak\n", peak);
        ok = false;
    }
    if (settingsBytes > kSettingsTargetBytes) {
        std::printf("FAIL: the settings file stays %lld bytes\n", qlonglong(settingsBytes));
        ok = false;
    }
    if (ok)
        std::printf("OK\n");
    return ok ? 0 : 1;
}
