// Runs the live subtitle page, with its real cloud engine, against a speech service on
// 127.0.0.1 that misbehaves in each way a hostile one can (tests/support/HostileSpeechService):
// results of 2 MB, a flood of hypotheses, pings while it reads nothing, a service that never
// reads, endless continuation frames, one message then close 1000 on every connection, closes
// 1007 and 1009, a handshake never answered, an upgrade refused. The service first recognises
// one sentence, then misbehaves; a timer pings the UI thread every 20 ms meanwhile.
//
// Each misbehaviour runs in a process of its own (this program with --one N), until the session
// has ended and 2 s more, or for --seconds S (default 20) when the service floods and the
// session may go on, at most 90 s in all. Reports per misbehaviour: the peak resident memory of
// the process, the longest event of the UI thread, and when the session ended. Targets: under
// 300 MB, no UI event over 100 ms; exits 1 when one is missed, 2 when a run measured nothing.
//
//   bench_hostile_speech [--seconds S]
// With a sound server (PULSE_SERVER) the page captures from its default input, so audio piles
// up in front of a service that does not read; without one the session runs without sound.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <sys/resource.h>

#include "PrivateProfile.h"
#include "UiEventTiming.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "live/VQTranslatePagerVC.h"
#include "session/CloudRunner.h"
#include "speech/WRSDKManager.h"
#include "support/FakeBackend.h"
#include "support/HostileSpeechService.h"
#include "support/ServiceKeyCipher.h"
#include "support/StandInLanguages.h"
#include "uikit/VQGlobalOptionManager.h"

using Misbehaviour = HostileSpeechService::Misbehaviour;

namespace {
constexpr double kMemoryTargetMb = 300;
constexpr double kEventTargetMs = 100;
constexpr int kLongestRunMs = 90000;

double peakResidentMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// One misbehaviour in this process; prints "peakMb longestMs endedAfterMs" (-1: still running).
int runOne(TimedApplication &app, Misbehaviour misbehaviour, int floodSeconds) {
    UserBaseModel profile;
    profile.userId = "bench";
    UserBaseModel::store(profile);
    ServiceKeyCipher::useTestKey();
    FakeBackend backend;
    FNetworkTool::setBaseHost(backend.baseUrl());
    backend.setHandler("/api/language/getlist", [](const FakeBackend::Request &) {
        return FakeBackend::Reply{
            200, QJsonDocument(FakeBackend::envelope(true, "ok", standInEnglishAndChinese())).toJson()};
    });
    backend.replySuccess("/api/SecretKey/GetTokenV2",
                         QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                     {"area", "eastasia"},
                                     {"expires", 480}});
    backend.replySuccess("/api/Ai/GetPolish", "你好！");
    // The service runs on a thread of its own: its work is not the page's.
    QThread serviceThread;
    serviceThread.start();
    QObject serviceContext;
    serviceContext.moveToThread(&serviceThread);
    std::unique_ptr<HostileSpeechService> servicePtr;
    const auto onService = [&serviceContext](const std::function<void()> &fn) {
        QMetaObject::invokeMethod(&serviceContext, fn, Qt::BlockingQueuedConnection);
    };
    onService([&] { servicePtr = std::make_unique<HostileSpeechService>(); });
    HostileSpeechService &service = *servicePtr;
    service.useForSpeech();
    const auto stopService = qScopeGuard([&] {
        onService([&] { servicePtr.reset(); });
        serviceThread.quit();
        serviceThread.wait();
    });

    QWidget window;
    window.resize(900, 200);
    auto *page = new VQTranslatePagerVC(&window);
    window.show();
    QElapsedTimer wait;
    wait.start();
    const auto spinUntil = [&](const std::function<bool()> &done, int ms) {
        wait.restart();
        while (!done() && wait.elapsed() < ms)
            app.processEvents(QEventLoop::AllEvents, 20);
        return done();
    };
    if (!spinUntil([&] { return !page->rightLanguages.isEmpty(); }, 5000))
        return 2;

    // The loading overlay goes as it does once a start has settled.
    page->hideLoadingTip();
    // A running session of type 0 (each final is polished) on the microphone.
    page->translationType = 0;
    page->isPlaying = true;
    page->leftModel = page->sessionSource = LanguageListModel::fromReply(standInEnglishAndChinese()[0]);
    page->rightModel = page->sessionTarget = LanguageListModel::fromReply(standInEnglishAndChinese()[1]);
    VQGlobalOptionManager::shared().setIsMicRelay(true);
    const bool fromStart = HostileSpeechService::breaksFromTheStart(misbehaviour);
    if (fromStart)
        onService([&] { service.misbehave(misbehaviour); });
    page->cloudRunner().start({*page->sessionSource, *page->sessionTarget}, false);
    if (!fromStart) {
        const auto ready = [&] {
            int n = 0;
            onService([&] { n = service.readyConnections(); });
            return n == 1;
        };
        if (!spinUntil(ready, 10000))
            return 2;
        onService([&] { service.sendFinal("Hello.", "你好。"); });
        if (!spinUntil([&] { return !page->rows.dataArr.isEmpty(); }, 5000))
            return 2;
        onService([&] { service.misbehave(misbehaviour); });
    }

    // The window is pinged every 20 ms, as a user's pointer would; every UI event is timed.
    QTimer ping;
    ping.setInterval(20);
    QObject::connect(&ping, &QTimer::timeout, &window, [&window] { window.update(); });
    ping.start();
    app.frames.clear();
    app.setRecording(true);
    QElapsedTimer since;
    since.start();
    qint64 endedAfter = -1;
    const bool survives = HostileSpeechService::sessionSurvives(misbehaviour);
    while (since.elapsed() < kLongestRunMs) {
        app.processEvents(QEventLoop::AllEvents, 20);
        if (endedAfter < 0 && !page->cloudRunner().isActive())
            endedAfter = since.elapsed();
        if (endedAfter >= 0 && since.elapsed() > endedAfter + 2000)
            break;
        if (survives && since.elapsed() > floodSeconds * 1000)
            break;
    }
    app.setRecording(false);
    const double longest = app.frames.empty() ? -1 : *std::max_element(app.frames.begin(), app.frames.end());
    std::printf("%.1f %.1f %lld\n", peakResidentMb(), longest, qlonglong(endedAfter));
    std::fflush(stdout);
    page->cloudRunner().stop();
    delete page;
    return app.frames.empty() ? 2 : 0;
}
} // namespace

int main(int argc, char **argv) {
    PrivateProfile profileFolder;
    TimedApplication app(argc, argv);
    const QStringList args = app.arguments();
    int floodSeconds = 20;
    int one = -1;
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--seconds")
            floodSeconds = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--one")
            one = args[i + 1].toInt();
    }
    const QList<Misbehaviour> all = HostileSpeechService::all();
    if (one >= 0 && one < all.size())
        return runOne(app, all[one], floodSeconds);

    std::printf(
        "hostile speech service against the live page (targets: under %.0f MB, no UI event over %.0f ms)\n",
        kMemoryTargetMb, kEventTargetMs);
    std::printf("%-26s %10s %16s %14s\n", "misbehaviour", "peak RSS", "longest UI event", "session ended");
    bool met = true;
    bool measured = true;
    for (int i = 0; i < all.size(); ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(),
                    {"--one", QString::number(i), "--seconds", QString::number(floodSeconds)});
        child.waitForFinished(kLongestRunMs + 60000);
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const QString name = HostileSpeechService::name(all[i]);
        if (child.exitCode() != 0 || figures.size() != 3) {
            std::printf("%-26s FAILED (exit %d)\n", qPrintable(name), child.exitCode());
            measured = false;
            continue;
        }
        const double peak = figures[0].toDouble();
        const double longest = figures[1].toDouble();
        const qint64 ended = figures[2].toLongLong();
        const bool ok = peak < kMemoryTargetMb && longest <= kEventTargetMs;
        met = met && ok;
        std::printf("%-26s %7.0f MB %13.1f ms %14s%s\n", qPrintable(name), peak, longest,
                    ended < 0 ? "running"
                              : qPrintable(QString("after %1 s").arg(double(ended) / 1000.0, 0, 'f', 1)),
                    ok ? "" : "  MISSED");
    }
    if (!measured)
        return 2;
    return met ? 0 : 1;
}
