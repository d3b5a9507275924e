// Settings changes on a defaults file of about 100 MB: how long the UI thread is busy with each
// setValue and with each event while the changes are written, for two shapes of a large file
// (a list of records holding pictures, as the picture history stores them; many large texts
// at the top level). One change every 50 ms for four seconds, then a flush. The whole write of
// the file (off the UI thread) and the start-up read (on it) are reported as well.
// Exits 1 when a target is missed, 2 when nothing was measured.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/defaults/UserDefaults.h"
#include "support/TimedApplication.h"

namespace {

constexpr qint64 kFileBytes = 100LL * 1024 * 1024;
constexpr int kChanges = 80;
constexpr int kChangeEveryMs = 50;
constexpr double kSetValueTargetMs = 1;
constexpr double kEventTargetMs = 16;

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

double longest(const std::vector<double> &v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// A text of n bytes that looks like base64.
QString filler(qint64 n, int seed) {
    QByteArray bytes(n, 'A');
    for (qint64 i = 0; i < n; ++i)
        bytes[i] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 31 + seed) % 64];
    return QString::fromLatin1(bytes);
}

QJsonObject pictureHistory() {
    QJsonArray records;
    constexpr int kRecords = 50;
    for (int i = 0; i < kRecords; ++i)
        records.append(QJsonObject{{"time", 1718000000 + i},
                                   {"original", filler(kFileBytes / kRecords / 2, i)},
                                   {"translated", filler(kFileBytes / kRecords / 2, i + 1)}});
    QJsonObject file{{"picHistoryList", records}};
    return file;
}

QJsonObject largeTexts() {
    QJsonObject file;
    constexpr int kTexts = 200;
    for (int i = 0; i < kTexts; ++i)
        file.insert(QStringLiteral("text%1").arg(i), filler(kFileBytes / kTexts, i));
    return file;
}

struct Figures {
    double fileMb = 0;
    double readMs = 0;
    double writeMs = 0;
    std::vector<double> setValueMs;
    std::vector<double> events;
    bool lastChangeInFile = false;
};

Figures measure(TimedApplication &app, const QString &path, QJsonObject content) {
    Figures f;
    for (int i = 0; i < 100; ++i)
        content.insert(QStringLiteral("setting%1").arg(i), i);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return f;
        file.write(QJsonDocument(content).toJson(QJsonDocument::Indented));
    }
    content = {};
    f.fileMb = double(QFileInfo(path).size()) / (1024 * 1024);

    QElapsedTimer clock;
    clock.start();
    auto store = std::make_unique<UserDefaults>(path);
    f.readMs = double(clock.nsecsElapsed()) / 1e6;

    // One whole write, waited for: what each change cost the UI thread when it wrote at once.
    store->setValue("n", -1);
    clock.restart();
    store->flush();
    f.writeMs = double(clock.nsecsElapsed()) / 1e6;

    int n = 0;
    QTimer tick;
    tick.setInterval(kChangeEveryMs);
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        QElapsedTimer call;
        call.start();
        store->setValue(QStringLiteral("setting%1").arg(n % 100), n);
        store->setValue("n", n);
        f.setValueMs.push_back(double(call.nsecsElapsed()) / 1e6 / 2);
        if (++n == kChanges) {
            tick.stop();
            app.quit();
        }
    });
    app.frames.clear();
    app.setRecording(true);
    tick.start();
    app.exec();
    app.setRecording(false);
    f.events = app.frames;
    store->flush();

    QFile written(path);
    if (written.open(QIODevice::ReadOnly))
        f.lastChangeInFile = QJsonDocument::fromJson(written.readAll()).object().value("n").toInt() == kChanges - 1;
    return f;
}

bool report(const char *shape, const Figures &f) {
    const double setP99 = percentile(f.setValueMs, 0.99);
    const double eventLongest = longest(f.events);
    const bool setMet = setP99 < kSetValueTargetMs;
    const bool eventMet = eventLongest < kEventTargetMs;
    std::printf("%s: %.0f MB file\n", shape, f.fileMb);
    std::printf("  read at start (UI thread): %.0f ms   one whole write (writer thread): %.0f ms\n", f.readMs,
                f.writeMs);
    std::printf("  setValue on the UI thread: median %.3f ms, p99 %.3f ms, longest %.3f ms over %zu calls"
                "   (target p99 < %.0f ms: %s)\n",
                percentile(f.setValueMs, 0.5), setP99, longest(f.setValueMs), f.setValueMs.size(),
                kSetValueTargetMs, setMet ? "met" : "MISSED");
    std::printf("  UI thread, one event while writing: p99 %.2f ms, longest %.2f ms over %zu events"
                "   (target longest < %.0f ms: %s)\n",
                percentile(f.events, 0.99), eventLongest, f.events.size(), kEventTargetMs,
                eventMet ? "met" : "MISSED");
    std::printf("  last change in the file after flush: %s\n", f.lastChangeInFile ? "yes" : "NO");
    return setMet && eventMet && f.lastChangeInFile;
}

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir dir;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const Figures pictures = measure(app, dir.filePath("pictures.json"), pictureHistory());
    const Figures texts = measure(app, dir.filePath("texts.json"), largeTexts());
    if (pictures.setValueMs.empty() || texts.setValueMs.empty() || pictures.events.empty()) {
        std::printf("nothing measured\n");
        return 2;
    }
    const bool met = report("picture history", pictures) & report("large texts at the top level", texts);
    return met ? 0 : 1;
}
