// On-screen text recognition: a 1000 x 600 region with 20 lines of Chinese and English at
// 18 px, read by the screen translation's recogniser and by the `tesseract` command on the same
// picture and languages, in turns, three rounds. Each round starts a fresh process of this
// program (--read) that opens the screen translation in on-device mode, as a user does, and
// reads the region when the user would have picked it (kPickMs later): its first read, then
// warm reads. Also printed: a read asked for at the very moment the feature opens. Wall time,
// CPU time and peak memory of each, the ratios to the command's, how many engines the process
// held, and a check of the text read (every line found, three of them read right).
// Exits 1 when a target is missed, 2 when nothing was measured.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "BenchMeasures.h"
#include "ProcessMaps.h"
#include "SpawnArgs.h"
#include "platform/ocr/OcrLanguages.h"
#include "platform/ocr/TextRecognizer.h"
#include "screen/ScreenPictures.h"
#include "screen/ScreenTool.h"

extern char **environ;

namespace {

constexpr int kRounds = 3;
constexpr int kWarmRuns = 3;
constexpr int kLines = 20; // drawn in the picture
// From opening the feature to a region picked: the picker's overlay and a drag.
constexpr int kPickMs = 1500;
constexpr double kFirstReadTarget = 1.0; // of the command's wall time
constexpr double kMemoryTarget = 2.0;    // of the command's peak memory

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The texts the picture must give back, whoever reads it.
bool textIsRight(QString text) {
    text.remove(QLatin1Char(' '));
    return text.contains(QStringLiteral("Thequickbrownfox")) && text.contains(QStringLiteral("天气很好")) &&
           text.contains(QStringLiteral("多个引擎"));
}

struct Run {
    double wall = 0;   // s
    double cpu = 0;    // s
    double peakMb = 0; // the process's peak resident memory
    QByteArray output;
    bool ok = false;
};

// Runs a program to its end; wall, CPU and peak memory of that process alone.
Run runProcess(const QStringList &command) {
    Run run;
    QTemporaryDir dir;
    const QByteArray out = dir.filePath(QStringLiteral("out.txt")).toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    SpawnArgs args(command);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args.program(), &actions, nullptr, args.argv(), environ) != 0)
        return run;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.wall = double(t.nsecsElapsed()) / 1e9;
    run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.peakMb = double(usage.ru_maxrss) / 1024.0;
    posix_spawn_file_actions_destroy(&actions);
    QFile f(QString::fromLocal8Bit(out));
    if (f.open(QIODevice::ReadOnly))
        run.output = f.readAll();
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

double median(const std::vector<double> &v) {
    return BenchMeasures::percentile(v, 0.5);
}

// --read PICTURE PICKMS: opens the feature, reads when the region is picked, then warm reads.
// Prints "first WALL CPU", "warm WALL CPU" lines and "text ok" or "text wrong".
int readAsTheApplication(const QString &file, int pickMs) {
    const QImage picture(file);
    QElapsedTimer opened;
    opened.start();
    // The screen translation opens in on-device mode with Chinese as the source language.
    ScreenTool &tool = ScreenTool::shared();
    tool.modeType = 0;
    tool.setLeftModel(
        {QStringLiteral("Z"), QStringLiteral("中文"), QStringLiteral("zh-Hans"), QStringLiteral("zh")});
    tool.prepareRecognizer();
    const QString packs = OcrLanguages::packsFor(tool.leftModel().originalKey);
    QThread::msleep(ulong(std::max<qint64>(0, pickMs - opened.elapsed())));
    bool textOk = true;
    for (int i = 0; i <= kWarmRuns; ++i) {
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        const auto r = TextRecognizer::shared().recognize(picture, packs);
        const double wall = double(t.nsecsElapsed()) / 1e9;
        QString text;
        for (const RecognizedLine &l : r.lines)
            text += l.text + QLatin1Char('\n');
        textOk = textOk && r.ok() && r.lines.size() == kLines && textIsRight(text);
        std::printf("%s %.3f %.3f\n", i == 0 ? "first" : "warm", wall, cpuSeconds() - cpu0);
    }
    std::printf("text %s\n", textOk ? "ok" : "wrong");
    std::printf("engines %d\n", TextRecognizer::shared().idleEngines(packs));
    std::printf("libraries %s\n",
                qPrintable(ProcessMaps::matching(ProcessMaps::libraries(), ProcessMaps::engineLibraries())
                               .join(QLatin1Char(','))));
    return textOk ? 0 : 1;
}

struct Reads {
    double first = 0;
    double firstCpu = 0;
    double warm = 0;
    int engines = 0;
    bool textOk = false;
};

Reads parse(const QByteArray &output) {
    Reads r;
    std::vector<double> warm;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3 && f[0] == "first") {
            r.first = f[1].toDouble();
            r.firstCpu = f[2].toDouble();
        } else if (f.size() == 3 && f[0] == "warm") {
            warm.push_back(f[1].toDouble());
        } else if (f.size() == 2 && f[0] == "engines") {
            r.engines = f[1].toInt();
        } else if (line == "text ok") {
            r.textOk = true;
        }
    }
    r.warm = median(warm);
    return r;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--read") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return readAsTheApplication(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the picture is drawn with the system's fonts
    const QString packs = OcrLanguages::packsFor(QStringLiteral("zh-Hans"));
    const ScreenPicture picture = ScreenPicture::mixed();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("region.png"));
    if (!picture.image.save(file)) {
        std::printf("screen ocr: could not write the picture\n");
        return 2;
    }
    const QString self = QCoreApplication::applicationFilePath();
    // The command reads with one arithmetic thread, as the application's engines do.
    qputenv("OMP_THREAD_LIMIT", "1");
    const QStringList command = {QStringLiteral("tesseract"), file, QStringLiteral("stdout"),
                                 QStringLiteral("-l"), packs};
    runProcess(command); // warm-up: the packs into the page cache

    std::printf("picture: 1000 x 600, 20 lines at 18 px, languages %s; region picked %d ms after the feature "
                "opens\n",
                qPrintable(packs), kPickMs);
    std::vector<double> firstRatios, warmRatios, atOnceRatios, memoryRatios;
    bool textOk = true;
    for (int round = 1; round <= kRounds; ++round) {
        // The command first in odd rounds, last in even ones.
        const bool commandFirst = round % 2 == 1;
        Run cmd;
        if (commandFirst)
            cmd = runProcess(command);
        const Run app = runProcess({self, QStringLiteral("--read"), file, QString::number(kPickMs)});
        const Run atOnce = runProcess({self, QStringLiteral("--read"), file, QStringLiteral("0")});
        if (!commandFirst)
            cmd = runProcess(command);
        const Reads reads = parse(app.output);
        const Reads immediate = parse(atOnce.output);
        const bool commandText = cmd.ok && textIsRight(QString::fromUtf8(cmd.output));
        textOk = textOk && commandText && reads.textOk && immediate.textOk;
        if (!cmd.ok || reads.first <= 0 || reads.warm <= 0 || immediate.first <= 0) {
            std::printf("screen ocr: a read failed (command %s)\n%s%s", cmd.ok ? "ok" : "failed",
                        app.output.constData(), atOnce.output.constData());
            return 2;
        }
        firstRatios.push_back(reads.first / cmd.wall);
        warmRatios.push_back(reads.warm / cmd.wall);
        atOnceRatios.push_back(immediate.first / cmd.wall);
        memoryRatios.push_back(app.peakMb / cmd.peakMb);
        std::printf("round %d (command %s): command wall %.2f s cpu %.2f s peak %.0f MB | first read %.2f s "
                    "(%.2fx, cpu %.2f s), "
                    "warm %.2f s (%.2fx), read at the opening %.2f s (%.2fx) | process peak %.0f MB (%.2fx), "
                    "engines held %d\n",
                    round, commandFirst ? "first" : "last", cmd.wall, cmd.cpu, cmd.peakMb, reads.first,
                    firstRatios.back(), reads.firstCpu, reads.warm, warmRatios.back(), immediate.first,
                    atOnceRatios.back(), app.peakMb, memoryRatios.back(), reads.engines);
    }
    const double first = median(firstRatios);
    const double memory = median(memoryRatios);
    const auto spread = [](const std::vector<double> &v) {
        const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
        return QStringLiteral("%1x / %2x / %3x")
            .arg(*lo, 0, 'f', 2)
            .arg(median(v), 0, 'f', 2)
            .arg(*hi, 0, 'f', 2);
    };
    std::printf(
        "min / median / max of %d rounds, of the command's: first read %s, warm read %s, read asked for as "
        "the feature opens %s, peak memory %s\n",
        kRounds, qPrintable(spread(firstRatios)), qPrintable(spread(warmRatios)),
        qPrintable(spread(atOnceRatios)), qPrintable(spread(memoryRatios)));
    std::printf(
        "median of %d rounds, of the command's: first read %.2fx (target at most %.1fx), warm read %.2fx, "
        "read asked for as the feature opens %.2fx, peak memory %.2fx (target at most %.1fx)\n",
        kRounds, first, kFirstReadTarget, median(warmRatios), median(atOnceRatios), memory, kMemoryTarget);
    std::printf("text read: %s\n", textOk ? "right, by the command and the recogniser" : "WRONG");
    bool ok = textOk;
    if (first > kFirstReadTarget) {
        std::printf("FAIL: the first read takes %.2f times the command's wall time\n", first);
        ok = false;
    }
    if (memory > kMemoryTarget) {
        std::printf("FAIL: the process holds %.2f times the command's memory\n", memory);
        ok = false;
    }
    if (ok)
        std::printf("OK\n");
    return ok ? 0 : 1;
}
