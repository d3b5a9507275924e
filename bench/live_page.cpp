// Pushes an hour of cloud speech-translation results through the live subtitle page, the way
// the speech engine delivers them (on its own thread, through the page's engine callbacks):
// a partial result every 100 ms of session time and a final one every 3 s. The page shows
// them in its rows (in a window), saves the session after every final result and offers each
// update to the share client. Session time may run faster than real time (--speed).
//
// Reports the CPU the process spends per minute of session, the growth of its resident memory
// over the session, and how long the UI thread is busy with one event (p99 and longest), with
// the targets beside them. Exits 1 when a target is missed, 2 when the run measured nothing.
//
//   bench_live_page [--minutes M] [--speed S]      (defaults: 60 minutes, 30 × real time)
// The page logs every step to stderr; run it with 2>/dev/null to see the report alone.
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>

#include "BenchMeasures.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "live/VQTranslatePagerVC.h"
#include "speech/WRSDKManager.h"
#include "support/FakeBackend.h"
#include "support/StandInLanguages.h"
#include "support/TimedApplication.h"

using namespace BenchMeasures;

// Resident memory a session may add per hour.
constexpr double kMemoryTargetMbPerHour = 5;

int main(int argc, char **argv) {
    PrivateProfile profileFolder;
    TimedApplication app(argc, argv);
    const SessionPace pace = SessionPace::fromArguments(app.arguments());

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
    // The cloud engine's callbacks, as a start installs them; the microphone route keeps the
    // machine's output devices as they are.
    VQGlobalOptionManager::shared().setIsMicRelay(true);
    page->cloudRunner().start({*page->sessionSource, *page->sessionTarget}, false);
    page->fileName = "bench";
    page->createSavedSession();

    // The engine: one result per 100 ms of session time, every 30th one final.
    QString sentence;
    const SessionRun run = runSession(app, pace, [&sentence](qint64 i) {
        const bool isFinal = (i + 1) % 30 == 0;
        sentence += QStringLiteral("word%1 ").arg(i % 30);
        const QString translation = QStringLiteral("词%1").arg(i % 30).repeated(1 + int(i % 30) / 3);
        if (isFinal)
            WRSDKManager::shared().didSelectItemTranReslut(sentence, translation);
        else
            WRSDKManager::shared().didSelectItemTran(sentence, translation);
        if (isFinal)
            sentence.clear();
    });

    std::printf("live page: %.0f minutes of session at %.0fx real time (%lld results, %lld rows), %.1f s wall\n",
                pace.minutes, pace.speed, qlonglong(run.sent), qlonglong(page->rows.dataArr.size()), run.wallSeconds);
    const bool targetsMet = reportSession(app, pace, run, "session", kMemoryTargetMbPerHour);
    const bool measured =
        run.sent > 0 && !run.cpuPerMinute.empty() && !app.frames.empty() && !page->rows.dataArr.isEmpty();
    page->cloudRunner().stop();
    delete page;
    if (!measured) {
        std::printf("live page: FAILED, the run measured nothing (no results, minutes or UI events)\n");
        return 2;
    }
    return targetsMet ? 0 : 1;
}
