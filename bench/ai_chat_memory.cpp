// Memory of the AI chat with the largest replies it takes: an answer of 1 MB (the answer's
// limit) in Markdown, the same in one endless paragraph, and an error line of 20 MB without a
// line end. Each streams from a local server into the chat page (the real page in its web view,
// the real client, view model and history database; the server runs in a process of its own, as
// the service is elsewhere), and the peak memory of the application is sampled every 20 ms
// from a thread of its own: this process and every process below it (the
// web engine's helpers: zygote, renderer, GPU), as the pages the tree holds with the shared ones
// counted once (private pages of every process plus the application process's shared pages) and
// as the plain sum of their resident sets. (PSS would divide shared pages among every process on
// the machine that maps them, so it falls when other web engines run beside the bench.)
//
//   bench_ai_chat_memory [--only answer|paragraph|error]
// Exits with 1 when the peak of a reply passes the target or a reply did not end.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <unistd.h>

#include "ai/AIStreamViewModel.h"
#include "ai/AIWarningAlert.h"
#include "ai/AIWebViewController.h"
#include "core/FNetworkTool.h"
#include "history/GRDBDataManager.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"
#include "support/ChunkedStreamServer.h"

#include "BenchMeasures.h"
#include "WebPageBench.h"

namespace {

constexpr double kTargetMb = 300;
constexpr int kTimeoutMs = 300000;

// This process and its descendants, but for the stand-in server's.
std::atomic<int> g_serverPid{0};
QList<int> processTree() {
    QHash<int, QList<int>> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = entry.toInt(&ok);
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // pid (comm) state ppid ...: the name may hold spaces, the last ')' ends it.
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1)
            children[rest[1].toInt()].append(pid);
    }
    QList<int> tree{int(getpid())};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        for (int child : children.value(tree[i])) {
            if (child != g_serverPid.load())
                tree += child;
        }
    }
    return tree;
}

struct Sample {
    // Every page the tree holds, the shared ones once: the private pages of every process, and
    // the shared pages of the application process (the helpers share the same libraries).
    double treeMb = 0;
    double rssMb = 0;    // resident sets summed (shared pages once per process)
    double appRssMb = 0; // the application process alone
    int processes = 0;
};

Sample sampleTree() {
    Sample s;
    for (int pid : processTree()) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            continue;
        ++s.processes;
        const bool app = pid == int(getpid());
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon);
            const double mb = line.mid(colon + 1).trimmed().split(' ').first().toDouble() / 1024.0;
            if (name == "Rss") {
                s.rssMb += mb;
                if (app)
                    s.appRssMb = mb;
            } else if (name == "Private_Clean" || name == "Private_Dirty" ||
                       (app && (name == "Shared_Clean" || name == "Shared_Dirty"))) {
                s.treeMb += mb;
            }
        }
    }
    return s;
}

// Samples the tree until stopped, keeping the peaks.
class PeakSampler {
public:
    PeakSampler()
        : m_thread([this] {
            while (!m_stop.load()) {
                const Sample s = sampleTree();
                {
                    std::lock_guard lock(m_mutex);
                    m_peak.treeMb = std::max(m_peak.treeMb, s.treeMb);
                    m_peak.rssMb = std::max(m_peak.rssMb, s.rssMb);
                    m_peak.appRssMb = std::max(m_peak.appRssMb, s.appRssMb);
                    m_peak.processes = std::max(m_peak.processes, s.processes);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }) {}
    ~PeakSampler() {
        m_stop = true;
        m_thread.join();
    }
    Sample takePeak() {
        std::lock_guard lock(m_mutex);
        const Sample p = m_peak;
        m_peak = Sample{};
        return p;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    Sample m_peak;
    std::thread m_thread;
};

// About 1 MB of the Markdown a chat answer holds: headings, paragraphs with emphasis and links,
// lists and code, in pieces of about 1 KB.
QList<QByteArray> markdownAnswer(qsizetype bytes) {
    QList<QByteArray> pieces;
    QByteArray piece;
    qsizetype total = 0;
    for (int i = 0; total < bytes; ++i) {
        QByteArray block;
        switch (i % 4) {
        case 0:
            block = "## 第" + QByteArray::number(i) + "节\n\n";
            break;
        case 1:
            block = "这是**重点**内容，参见 [说明](https://example.com/" + QByteArray::number(i) +
                    ") 与 `代码`。这一段继续说明翻译时应当注意的事项，保持原文的语气与格式。\n\n";
            break;
        case 2:
            block = "1. 第一项\n2. 第二项 *强调*\n3. 第三项 https://example.org/a\n\n";
            break;
        default:
            block = "```\nint main() { return 0; }\n```\n\n";
            break;
        }
        if (total + block.size() > bytes)
            break;
        total += block.size();
        piece += block;
        if (piece.size() >= 1000) {
            pieces << "data:" + piece;
            piece.clear();
        }
    }
    if (!piece.isEmpty())
        pieces << "data:" + piece;
    return pieces;
}

struct Case {
    const char *name;
    ChunkedStreamServer::Reply reply;
};

QList<Case> benchCases() {
    const qsizetype answerLimit = 1024 * 1024;
    QList<Case> cases;
    {
        ChunkedStreamServer::Reply r;
        r.gapMs = 0;
        r.chunks << "session_id:1\n" << markdownAnswer(answerLimit - 64);
        cases.append({"answer", r});
    }
    {
        ChunkedStreamServer::Reply r;
        r.gapMs = 0;
        r.chunks << "session_id:1\n";
        r.fill = "data:" + QByteArray(1019, 'a');
        r.fillBytes = answerLimit + 4096;
        cases.append({"paragraph", r});
    }
    {
        ChunkedStreamServer::Reply r;
        r.gapMs = 0;
        r.chunks << "error:";
        r.fill = QByteArray(64 * 1024, 'e');
        r.fillBytes = 20 * 1024 * 1024;
        cases.append({"error", r});
    }
    return cases;
}

// The stand-in service: serves the named reply on 127.0.0.1 and prints its address.
int serve(int argc, char **argv, const QString &name) {
    QCoreApplication app(argc, argv);
    ChunkedStreamServer server;
    for (const Case &c : benchCases()) {
        if (name == QLatin1String(c.name))
            server.setReply(c.reply);
    }
    std::printf("%s\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--serve")
        return serve(argc, argv, QString::fromUtf8(argv[2]));
    QTemporaryDir home;
    BenchMeasures::PrivateProfile profile;
    WebPageBench::prepareWebEngine();

    QApplication app(argc, argv);
    QString only;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--only")
            only = args[i + 1];
    }
    AIWarningAlert::setPresenter([](const AIWarningAlert::Request &) {});
    UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("bench"));
    GRDBDataManager store(home.filePath(QStringLiteral("history.sqlite")));

    PeakSampler sampler;
    AIWebViewController page(&store);
    if (!WebPageBench::showLoaded(page, page.webView()))
        return 1;
    WebPageBench::spinUntil([] { return false; }, 1000);
    const Sample idle = sampleTree();
    std::printf("AI chat memory of the application and its web helpers (shared pages once; resident sets\n"
                "summed beside it)\n");
    std::printf("  page loaded, idle: %.0f MB (application process resident %.0f MB), resident sum %.0f MB, "
                "%d processes\n",
                idle.treeMb, idle.appRssMb, idle.rssMb, idle.processes);

    bool allMet = true;
    int runs = 0;
    for (const Case &c : benchCases()) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        // The reply comes from a process of its own, as the service's would.
        QProcess server;
        server.setProgram(QCoreApplication::applicationFilePath());
        server.setArguments({QStringLiteral("--serve"), QLatin1String(c.name)});
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start();
        if (!server.waitForStarted(60000) ||
            !WebPageBench::spinUntil([&] { return server.canReadLine(); }, 60000)) {
            std::fprintf(stderr, "the server did not start\n");
            return 1;
        }
        g_serverPid = int(server.processId());
        FNetworkTool::setBaseHost(QString::fromUtf8(server.readLine().trimmed()));
        ++runs;
        sampler.takePeak();
        QElapsedTimer clock;
        clock.start();
        page.textView()->setPlainText(QStringLiteral("请回答"));
        page.sendMessage();
        const bool ended =
            WebPageBench::spinUntil([&] { return !page.viewModel()->isAnswering(); }, kTimeoutMs);
        // What the page does with the end (the last text, the turn's buttons) is part of it.
        WebPageBench::spinUntil([] { return false; }, 1500);
        const Sample peak = sampler.takePeak();
        const bool met = ended && peak.treeMb < kTargetMb;
        allMet = allMet && met;
        std::printf(
            "  %-9s peak %.0f MB (application process resident %.0f MB), resident sum %.0f MB, %.1f s%s"
            "   (target < %.0f MB: %s)\n",
            c.name, peak.treeMb, peak.appRssMb, peak.rssMb, double(clock.elapsed()) / 1000.0,
            ended ? "" : " (did not end)", kTargetMb, met ? "met" : "MISSED");
        std::fflush(stdout);
        server.kill();
        server.waitForFinished(60000);
    }
    return allMet && runs > 0 ? 0 : 1;
}
