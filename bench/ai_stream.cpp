// Streams one AI chat answer of 10,000 chunks from a local streaming server into the chat page
// (the real page in its web view, the real client, view model and history database), and
// reports how long the last chunk takes to show in the page and how long the UI thread is busy
// with one event (p99 and longest) while the answer streams, with the targets beside them.
//
//   bench_ai_stream [--chunks N]      (default 10,000)
// Exits with 1 when a target is missed, when the answer shown differs from the one sent, or
// when nothing was measured. The page logs every piece; run it with 2>/dev/null.
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ai/AIStreamViewModel.h"
#include "ai/AIWebViewController.h"
#include "core/FNetworkTool.h"
#include "history/GRDBDataManager.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"
#include "support/ChunkedStreamServer.h"

#include "UiEventTiming.h"
#include "WebPageBench.h"

namespace {

constexpr double kFrameTargetMs = 16;
constexpr int kTimeoutMs = 300000;

} // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    WebPageBench::prepareWebEngine();

    TimedApplication app(argc, argv);
    int chunks = 10000;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--chunks")
            chunks = std::max(1, args[i + 1].toInt());
    }

    // The server streams from a thread of its own, so the UI thread's events are the page's.
    QThread serverThread;
    serverThread.start();
    std::unique_ptr<ChunkedStreamServer> server;
    QString expected;
    ChunkedStreamServer::Reply reply;
    reply.gapMs = 0;
    reply.chunks << "session_id:1\n";
    for (int i = 0; i < chunks; ++i) {
        const QString piece = QStringLiteral("第%1段 ").arg(i);
        expected += piece;
        reply.chunks << "data:" + piece.toUtf8();
    }
    QObject anchor;
    anchor.moveToThread(&serverThread);
    QMetaObject::invokeMethod(
        &anchor,
        [&] {
            server = std::make_unique<ChunkedStreamServer>();
            server->setReply(reply);
        },
        Qt::BlockingQueuedConnection);

    UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("bench"));
    FNetworkTool::setBaseHost(server->baseUrl());
    GRDBDataManager store(home.filePath(QStringLiteral("history.sqlite")));

    AIWebViewController page(&store);
    if (!WebPageBench::showLoaded(page, page.webView()))
        return 1;

    // Once the answer's end has reached the page, one read of the page follows it and so sees
    // the answer as shown (a paragraph: its last space is not shown).
    bool shown = false;
    QString shownText;
    double shownAtMs = 0;
    QElapsedTimer clock;
    AIStreamViewModel *vm = page.viewModel();
    const auto pageEnd = vm->didStreamModelEndBack;
    vm->didStreamModelEndBack = [&](const AIStreamModel &turn) {
        pageEnd(turn);
        page.webView()->evaluateJavaScript(
            QStringLiteral("document.querySelector('.answer .text').textContent"), [&](const QVariant &v) {
                shownAtMs = double(clock.nsecsElapsed()) / 1e6;
                shownText = v.toString();
                shown = true;
            });
    };
    expected = expected.trimmed();

    app.setRecording(true);
    clock.start();
    page.textView()->setPlainText(QStringLiteral("请讲一个很长的故事"));
    page.sendMessage();
    const bool finished = WebPageBench::spinUntil([&] { return shown; }, kTimeoutMs);
    app.setRecording(false);

    QMetaObject::invokeMethod(
        &anchor, [&] { server.reset(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();

    const double p99 = percentile(app.frames, 0.99);
    const double longest = app.frames.empty() ? 0 : *std::max_element(app.frames.begin(), app.frames.end());
    const bool measured = finished && !app.frames.empty();
    const bool correct = shownText == expected;
    const bool frameOk = measured && p99 < kFrameTargetMs;
    std::printf("AI chat stream: %d chunks, %lld characters\n", chunks, qlonglong(expected.size()));
    std::printf("  time to the last chunk shown in the page: %.0f ms%s\n", shownAtMs,
                finished ? "" : "   (never shown: nothing measured)");
    std::printf("  answer shown equals the answer sent: %s\n", correct ? "yes" : "NO");
    std::printf(
        "  UI thread event: p99 %.2f ms, longest %.2f ms over %zu events   (target p99 < %.0f ms: %s)\n", p99,
        longest, app.frames.size(), kFrameTargetMs, frameOk ? "met" : "MISSED");
    return measured && correct && frameOk ? 0 : 1;
}
