// On-screen text recognition: a 1000 x 600 region with 20 lines of Chinese and English at
// 18 px, read by the screen translation's recogniser and by the `tesseract` command on the
// same picture and languages. Prints wall and CPU time of each (the machine may be shared, so
// wall time alone can mislead), the first call's start-up cost, and whether the warm recogniser
// took at most half the command's wall time. Exits non-zero when it measured nothing or missed.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "platform/ocr/OcrLanguages.h"
#include "platform/ocr/OcrThreads.h"
#include "platform/ocr/TextRecognizer.h"
#include "screen/ScreenPictures.h"

namespace {

constexpr int kWarmRuns = 5;

double cpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

} // namespace

int main(int argc, char **argv) {
    // The command below inherits the same limit, so both read with one arithmetic thread.
    OcrThreads::limitMathThreads(argv);
    QApplication app(argc, argv);
    const QString packs = OcrLanguages::packsFor(QStringLiteral("zh-Hans"));
    const ScreenPicture picture = ScreenPicture::mixed();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("region.png"));
    if (!picture.image.save(file)) {
        std::fprintf(stderr, "could not write the picture\n");
        return 1;
    }

    // The command, cold as a user runs it.
    Timing command;
    {
        const double cpu0 = cpuSeconds(RUSAGE_CHILDREN);
        QElapsedTimer t;
        t.start();
        QProcess p;
        p.start(QStringLiteral("tesseract"), {file, QStringLiteral("stdout"), QStringLiteral("-l"), packs});
        if (!p.waitForFinished(300000) || p.exitCode() != 0) {
            std::fprintf(stderr, "tesseract command failed: %s\n", p.readAllStandardError().constData());
            return 1;
        }
        command = {t.elapsed() / 1000.0, cpuSeconds(RUSAGE_CHILDREN) - cpu0};
    }

    TextRecognizer &recognizer = TextRecognizer::shared();
    Timing first;
    int lines = 0;
    {
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer t;
        t.start();
        const auto r = recognizer.recognize(picture.image, packs);
        first = {t.elapsed() / 1000.0, cpuSeconds(RUSAGE_SELF) - cpu0};
        if (!r.ok()) {
            std::fprintf(stderr, "recogniser failed: %s\n", qPrintable(r.error));
            return 1;
        }
    }
    // The rest of the engines of a parallel read start here, outside the warm timings.
    recognizer.prepare(packs);
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int i = 0; i < kWarmRuns; ++i) {
        const double cpu0 = cpuSeconds(RUSAGE_SELF);
        QElapsedTimer t;
        t.start();
        const auto r = recognizer.recognize(picture.image, packs);
        walls.push_back(t.elapsed() / 1000.0);
        cpus.push_back(cpuSeconds(RUSAGE_SELF) - cpu0);
        lines = int(r.lines.size());
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    const double warm = walls.at(walls.size() / 2);
    const double warmCpu = cpus.at(cpus.size() / 2);

    std::printf("picture: 1000 x 600, 20 lines at 18 px, languages %s, %d engines\n", qPrintable(packs),
                recognizer.parallelism());
    std::printf("tesseract command:        wall %.2f s  cpu %.2f s\n", command.wall, command.cpu);
    std::printf("recogniser, first call:   wall %.2f s  cpu %.2f s  (includes starting an engine)\n",
                first.wall, first.cpu);
    std::printf("recogniser, warm median:  wall %.2f s  cpu %.2f s  (of %d runs; best %.2f s)\n", warm,
                warmCpu, kWarmRuns, walls.front());
    std::printf("lines found: %d of 20\n", lines);
    std::printf("wall time is that of a shared machine; cpu time is the work done\n");
    const double target = command.wall / 2;
    if (lines == 0 || warm <= 0 || command.wall <= 0) {
        std::printf("FAIL: nothing measured\n");
        return 1;
    }
    if (warm > target) {
        std::printf("FAIL: warm recognition %.2f s is more than half the command's %.2f s\n", warm,
                    command.wall);
        return 1;
    }
    std::printf("OK: warm recognition %.2f s, target at most %.2f s\n", warm, target);
    return 0;
}
