// Pushes an hour of cloud speech-translation results through the live subtitle page, the way
// the speech engine delivers them (on its own thread, through the page's engine callbacks):
// a partial result every 100 ms of session time and a final one every 3 s. The page shows
// them in its rows (in a window), saves the session after every final result and offers each
// update to the share client. Session time may run faster than real time (--speed).
//
// Reports the CPU the process spends per minute of session, the growth of its resident memory
// over the session, and how long the UI thread is busy with one event (p99 and longest), with
// the targets beside them.
//
//   bench_live_page [--minutes M] [--speed S]      (defaults: 60 minutes, 30 × real time)
// The page logs every step to stderr; run it with 2>/dev/null to see the report alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <vector>

#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "live/VQTranslatePagerVC.h"
#include "speech/WRSDKManager.h"
#include "support/StandInLanguages.h"
#include "support/FakeBackend.h"

#include "UiEventTiming.h"

namespace {

constexpr double kMemoryTargetMbPerHour = 20;
constexpr double kFrameTargetMs = 16;

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double residentMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}




} // namespace

int main(int argc, char **argv) {
    // A profile of its own, so that the user's settings and history stay untouched.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TimedApplication app(argc, argv);
    double minutes = 60;
    double speed = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            minutes = std::max(1.0, args[i + 1].toDouble());
        else if (args[i] == "--speed")
            speed = std::max(1.0, args[i + 1].toDouble());
    }

    UserBaseModel profile;
    profile.userId = "bench";
    UserBaseModel::store(profile);

    // The backend answers the language lists; the speech token never comes, so the engine
    // stays quiet and the bench alone speaks through its callbacks.
    FakeBackend backend;
    FNetworkTool::setBaseHost(backend.baseUrl());
    backend.setHandler("/api/language/getlist", [](const FakeBackend::Request &) {
        return FakeBackend::Reply{
            200, QJsonDocument(FakeBackend::envelope(true, "ok", standInEnglishAndChinese())).toJson()};
    });
    backend.hang("/api/SecretKey/GetTokenV2");

    QWidget window;
    window.resize(900, 200);
    auto *page = new VQTranslatePagerVC(&window);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (page->rightLanguages.isEmpty() && wait.elapsed() < 5000)
        app.processEvents(QEventLoop::AllEvents, 50);

    // A running session of type 1 (no polish requests) with its saved-session entry.
    page->translationType = 1;
    page->isPlaying = true;
    page->leftModel = page->sessionSource = LanguageListModel::fromReply(standInEnglishAndChinese()[0]);
    page->rightModel = page->sessionTarget = LanguageListModel::fromReply(standInEnglishAndChinese()[1]);
    page->startAzureTranslation();
    page->fileName = "bench";
    page->createSavedSession();

    const qint64 results = qint64(minutes * 60 * 10);
    std::atomic<qint64> sent{0};
    std::mutex sampleLock;
    std::vector<double> cpuPerMinute;
    double rssAfterFirstMinute = 0;
    const double rssAtStart = residentMb();

    // The engine: one result per 100 ms of session time, every 30th one final.
    QThread *engine = QThread::create([&] {
        const qint64 periodNs = qint64(100e6 / speed);
        QElapsedTimer clock;
        clock.start();
        double cpuAtMinute = processCpuSeconds();
        QString sentence;
        for (qint64 i = 0; i < results; ++i) {
            const qint64 early = i * periodNs - clock.nsecsElapsed();
            if (early > 0)
                QThread::usleep(quint64(early / 1000));
            const bool isFinal = (i + 1) % 30 == 0;
            sentence += QStringLiteral("word%1 ").arg(i % 30);
            const QString translation = QStringLiteral("词%1").arg(i % 30).repeated(1 + int(i % 30) / 3);
            if (isFinal)
                WRSDKManager::shared().didSelectItemTranReslut(sentence, translation);
            else
                WRSDKManager::shared().didSelectItemTran(sentence, translation);
            if (isFinal)
                sentence.clear();
            sent = i + 1;
            if ((i + 1) % 600 == 0) {
                const double now = processCpuSeconds();
                std::lock_guard lock(sampleLock);
                cpuPerMinute.push_back(now - cpuAtMinute);
                cpuAtMinute = now;
                if (cpuPerMinute.size() == 1)
                    rssAfterFirstMinute = residentMb();
            }
        }
        // After everything the engine handed over (the main queue keeps order), let the last
        // refresh and paint run, then end.
        QMetaObject::invokeMethod(
            &app, [&app] { QTimer::singleShot(200, &app, &QCoreApplication::quit); }, Qt::QueuedConnection);
    });

    QElapsedTimer wall;
    wall.start();
    app.setRecording(true);
    engine->start();
    app.exec();
    app.setRecording(false);
    engine->wait();
    delete engine;

    const double rssAtEnd = residentMb();
    const double sessionHours = minutes / 60.0;
    const double growthPerHour =
        (rssAtEnd - rssAfterFirstMinute) / std::max(sessionHours - 1.0 / 60.0, 1.0 / 60.0);
    double cpuMean = 0;
    double cpuMax = 0;
    for (double c : cpuPerMinute) {
        cpuMean += c / double(cpuPerMinute.size());
        cpuMax = std::max(cpuMax, c);
    }
    const double p99 = percentile(app.frames, 0.99);
    const double longest = app.frames.empty() ? 0 : *std::max_element(app.frames.begin(), app.frames.end());

    std::printf(
        "live page: %.0f minutes of session at %.0fx real time (%lld results, %lld rows), %.1f s wall\n",
        minutes, speed, qlonglong(sent.load()), qlonglong(page->rows.dataArr.size()),
        double(wall.elapsed()) / 1000.0);
    std::printf("  CPU per minute of session: mean %.3f s, max %.3f s (%.1f %% of one core in real time)\n",
                cpuMean, cpuMax, cpuMean / 60.0 * 100.0);
    std::printf("  resident memory: %.1f MB at start, %.1f MB after the first minute, %.1f MB at the end\n",
                rssAtStart, rssAfterFirstMinute, rssAtEnd);
    std::printf("  memory growth: %.1f MB per hour   (target < %.0f MB per hour: %s)\n", growthPerHour,
                kMemoryTargetMbPerHour, growthPerHour < kMemoryTargetMbPerHour ? "met" : "MISSED");
    std::printf(
        "  UI thread, one event: p99 %.2f ms, longest %.2f ms over %zu events   (target p99 < %.0f ms: %s)\n",
        p99, longest, app.frames.size(), kFrameTargetMs, p99 < kFrameTargetMs ? "met" : "MISSED");
    delete page;
    return 0;
}
