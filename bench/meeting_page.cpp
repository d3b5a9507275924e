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
#include <QJsonArray>

#include <cstdio>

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

// Resident memory a session may add per hour.
constexpr double kMemoryTargetMbPerHour = 20;

int main(int argc, char **argv) {
    PrivateProfile profileFolder;
    TimedApplication app(argc, argv);
    const SessionPace pace = SessionPace::fromArguments(app.arguments());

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

    // The session: per 100 ms of meeting time one result on each side, every 30th one final;
    // the other side finishes its sentences 15 results later than mine.
    QString mine;
    QString other;
    const SessionRun run = runSession(app, pace, [&mine, &other, guard](qint64 i) {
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
    });

    const qsizetype mineLines = page->mineListView()->rowCount();
    const qsizetype otherLines = page->otherListView()->rowCount();
    const qsizetype stored = GRDBDataManager::shared().fetchDetailsByTime(page->viewModel()->historyId).size();

    std::printf("meeting page: %.0f minutes of meeting at %.0fx real time (%lld results per side, %lld + %lld "
                "lines, %lld stored), %.1f s wall\n",
                pace.minutes, pace.speed, qlonglong(run.sent), qlonglong(mineLines), qlonglong(otherLines),
                qlonglong(stored), run.wallSeconds);
    const bool targetsMet = reportSession(app, pace, run, "meeting", kMemoryTargetMbPerHour);

    const qint64 expectedLines = pace.results() / 30;
    const bool measured = run.sent == pace.results() && !run.cpuPerMinute.empty() && !app.frames.empty() &&
                          mineLines >= expectedLines && otherLines >= expectedLines && stored >= 2 * expectedLines;
    if (!measured)
        std::printf("  nothing measured: the results did not all reach the page\n");
    delete page;
    return measured && targetsMet ? 0 : 1;
}
