// Pushes an hour of meeting results through the meeting window on both sides at once, the
// way the meeting translation session delivers them (from its own thread, through the main
// queue to the page's result handlers): on each side a partial result every 100 ms of meeting
// time and a final one every 3 s, the two sides out of step. The page merges them into its two
// lists (in a window of the real size), stores every final line in the history database and
// offers it to the share client. Meeting time may run faster than real time (--speed).
//
// Reports the CPU spent per minute of meeting, the growth of resident memory over the meeting
// and how long the UI thread is busy with one event (p99 and longest), with the targets beside
// them. Exits non-zero when it measured nothing or missed a target.
//
//   bench_meeting_page [--minutes M] [--speed S]      (defaults: 60 minutes, 30 × real time)
// The page logs every step to stderr; run it with 2>/dev/null to see the report alone.
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "BenchMeasures.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "history/GRDBDataManager.h"
#include "meeting/MeetingSubtitleListView.h"
#include "meeting/MeetingVC.h"
#include "meeting/MeetingViewModel.h"
#include "platform/dispatch/MainQueue.h"
#include "support/FakeBackend.h"

using namespace BenchMeasures;

namespace {
constexpr double kMemoryTargetMbPerHour = 20;
constexpr double kFrameTargetMs = 16;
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
    FakeBackend backend;
    FNetworkTool::setBaseHost(backend.baseUrl());
    backend.replySuccess("/api/language/getlist", QJsonArray());

    QWidget window;
    window.resize(MeetingVC::kSize);
    auto *page = new MeetingVC(&window);
    window.show();
    QElapsedTimer wait;
    wait.start();
    while (page->viewModel()->rightLanguages.isEmpty() && wait.elapsed() < 5000)
        app.processEvents(QEventLoop::AllEvents, 50);

    // A running meeting with its history record; no audio, the bench speaks for the session.
    page->viewModel()->beginMeeting(QStringLiteral("bench"));
    page->updatePlayingState(true);
    QPointer<MeetingVC> guard(page);

    const qint64 results = qint64(minutes * 60 * 10);
    std::atomic<qint64> sent{0};
    std::mutex sampleLock;
    std::vector<double> cpuPerMinute;
    double rssAfterFirstMinute = 0;
    const double rssAtStart = residentMb();

    // The session: per 100 ms of meeting time one result on each side, every 30th one final;
    // the other side finishes its sentences 15 results later than mine.
    QThread *session = QThread::create([&] {
        const qint64 periodNs = qint64(100e6 / speed);
        QElapsedTimer clock;
        clock.start();
        double cpuAtMinute = processCpuSeconds();
        QString mine;
        QString other;
        for (qint64 i = 0; i < results; ++i) {
            const qint64 early = i * periodNs - clock.nsecsElapsed();
            if (early > 0)
                QThread::usleep(quint64(early / 1000));
            mine += QStringLiteral("word%1 ").arg(i % 30);
            other += QStringLiteral("言葉%1").arg(i % 30);
            const bool mineFinal = (i + 1) % 30 == 0;
            const bool otherFinal = (i + 16) % 30 == 0;
            const QString mineResult = QStringLiteral("词%1").arg(i % 30).repeated(1 + int(i % 30) / 3);
            const QString otherResult = QStringLiteral("term%1 ").arg(i % 30).repeated(1 + int(i % 30) / 3);
            mainQueue().async([guard, mine, mineResult, mineFinal, other, otherResult, otherFinal] {
                if (!guard)
                    return;
                if (mineFinal)
                    guard->onFinalResult(MeetingSide::mine, mine, mineResult);
                else
                    guard->onPartialResult(MeetingSide::mine, mine, mineResult);
                if (otherFinal)
                    guard->onFinalResult(MeetingSide::other, other, otherResult);
                else
                    guard->onPartialResult(MeetingSide::other, other, otherResult);
            });
            if (mineFinal)
                mine.clear();
            if (otherFinal)
                other.clear();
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
        // After everything handed over (the main queue keeps order), let the last redraw run.
        QMetaObject::invokeMethod(
            &app, [&app] { QTimer::singleShot(200, &app, &QCoreApplication::quit); }, Qt::QueuedConnection);
    });

    QElapsedTimer wall;
    wall.start();
    app.setRecording(true);
    session->start();
    app.exec();
    app.setRecording(false);
    session->wait();
    delete session;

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
    const qsizetype mineLines = page->mineListView()->rowCount();
    const qsizetype otherLines = page->otherListView()->rowCount();
    const qsizetype stored = GRDBDataManager::shared().fetchDetailsByTime(page->viewModel()->historyId).size();

    std::printf("meeting page: %.0f minutes of meeting at %.0fx real time (%lld results per side, %lld + %lld "
                "lines, %lld stored), %.1f s wall\n",
                minutes, speed, qlonglong(sent.load()), qlonglong(mineLines), qlonglong(otherLines),
                qlonglong(stored), double(wall.elapsed()) / 1000.0);
    std::printf("  CPU per minute of meeting: mean %.3f s, max %.3f s (%.1f %% of one core in real time)\n", cpuMean,
                cpuMax, cpuMean / 60.0 * 100.0);
    std::printf("  resident memory: %.1f MB at start, %.1f MB after the first minute, %.1f MB at the end\n",
                rssAtStart, rssAfterFirstMinute, rssAtEnd);
    const bool memoryMet = growthPerHour < kMemoryTargetMbPerHour;
    const bool frameMet = p99 < kFrameTargetMs;
    std::printf("  memory growth: %.1f MB per hour   (target < %.0f MB per hour: %s)\n", growthPerHour,
                kMemoryTargetMbPerHour, memoryMet ? "met" : "MISSED");
    std::printf("  UI thread, one event: p99 %.2f ms, longest %.2f ms over %zu events   (target p99 < %.0f ms: %s)\n",
                p99, longest, app.frames.size(), kFrameTargetMs, frameMet ? "met" : "MISSED");

    const qint64 expectedLines = results / 30;
    const bool measured = sent.load() == results && !cpuPerMinute.empty() && !app.frames.empty() &&
                          mineLines >= expectedLines && otherLines >= expectedLines && stored >= 2 * expectedLines;
    if (!measured)
        std::printf("  nothing measured: the results did not all reach the page\n");
    delete page;
    return measured && memoryMet && frameMet ? 0 : 1;
}
