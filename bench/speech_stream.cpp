// The speech client beside the service's own JavaScript SDK, fed the same audio against the same
// service, in turns, three rounds (--rounds): each round runs bench_speech_client (the speech
// client layer alone, in a process of its own) and then the SDK's client in Node
// (speech_client/sdk_client.js), each pushing one 640-byte chunk per 20 ms of audio (faster
// with --speed) and closing the stream at the end. For each client it reports
//  - CPU (user + system, from the kernel's account of the child) and peak resident memory
//    (VmHWM, as each reports it at its end) of its whole process, and their ratios;
//  - the results that came back (partial and final);
//  - whether every byte pushed arrived, and the delay from a chunk's push to the arrival of the
//    audio message that completes it.
// The audio is English speech spoken by espeak-ng at start (16 kHz mono), repeated as needed.
//
// The service is a stand-in on 127.0.0.1, run on a thread of this process, that answers as the
// service does: a partial result every 300 ms of audio, a final one every 3 s, and the end of
// the turn every 30 s (the client then begins the next turn on the same connection) and after
// the end of the audio. With VELQO_SPEECH_STT_BASE set, that service is used instead: arrivals
// cannot be seen there, so each client reports whether the service ended the turn that followed
// the last audio (it has then read every byte before it) and how long after the last push.
//
// The SDK (npm package microsoft-cognitiveservices-speech-sdk) is installed from the npm
// registry into speech-sdk/ beside this program the first time it runs.
//
//   bench_speech_stream [--minutes M] [--speed S] [--rounds R]   (defaults: 2 minutes, real time, 3)
// Exits 1 when a target is missed, 2 when a run measured nothing.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "SpawnArgs.h"
#include "support/FakeSpeechService.h"

extern char **environ;

namespace {

constexpr int kChunk = 640; // 20 ms of 16 kHz mono s16le
constexpr qint64 kBytesPerSecond = 32000;
constexpr qint64 kTicksPerSecond = 10000000; // the service's offsets and durations count 100 ns
constexpr double kCpuRatioTarget = 0.3;
constexpr double kRssRatioTarget = 0.5;
constexpr double kArrivalMedianTargetMs = 15;
constexpr double kArrivalP99TargetMs = 30;
const char *kSdkPackage = "microsoft-cognitiveservices-speech-sdk@1.52.0";

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

const char *verdict(bool met) {
    return met ? "met" : "MISSED";
}

// About a minute of English speech as 16 kHz mono s16le, or empty when espeak-ng or sox fails.
QByteArray spokenEnglish() {
    QTemporaryDir dir;
    const QString wav = dir.filePath("speech.wav"), raw = dir.filePath("speech.raw");
    const QString text = QStringLiteral(
        "Good morning everyone, and thank you for joining the meeting today. "
        "We will start with a short review of last week's numbers, then look at the plan for the "
        "next quarter. Sales grew by about four percent, mostly in the northern region, while costs "
        "stayed flat. The new office opens in March, and the team there is still hiring engineers "
        "and designers. Please send your questions before Friday, so that we can answer them in the "
        "next call. If anything is unclear, ask me after the meeting or write to the whole group. "
        "Now let us move on to the product update, which has three parts: what shipped, what slipped, "
        "and what we learned from the customers who tried the early version last month.");
    if (QProcess::execute("espeak-ng", {"-v", "en-us", "-s", "150", "-w", wav, text}) != 0 ||
        QProcess::execute("sox", {wav, "-r", "16000", "-c", "1", "-b", "16", "-e", "signed-integer", "-t",
                                  "raw", raw}) != 0)
        return {};
    QFile f(raw);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray pcm = f.readAll();
    pcm.truncate(pcm.size() - pcm.size() % kChunk);
    return pcm;
}

// The SDK's folder (with node_modules/), installed from the npm registry when missing; empty
// when node or npm is missing or the install fails.
QString speechSdkFolder() {
    const QString folder = QCoreApplication::applicationDirPath() + "/speech-sdk";
    if (QFileInfo::exists(folder + "/node_modules/microsoft-cognitiveservices-speech-sdk/package.json"))
        return folder;
    if (QStandardPaths::findExecutable("node").isEmpty() || QStandardPaths::findExecutable("npm").isEmpty()) {
        std::printf(
            "speech stream: node and npm are needed to run the service's JavaScript SDK beside ours\n");
        return {};
    }
    std::printf("speech stream: installing %s from the npm registry into %s\n", kSdkPackage,
                qPrintable(folder));
    std::fflush(stdout);
    QDir().mkpath(folder);
    QProcess npm;
    npm.setProcessChannelMode(QProcess::ForwardedChannels);
    npm.start("npm", {"install", "--prefix", folder, "--no-audit", "--no-fund", "--no-save", kSdkPackage});
    if (!npm.waitForFinished(600000) || npm.exitStatus() != QProcess::NormalExit || npm.exitCode() != 0) {
        std::printf("speech stream: npm install failed\n");
        return {};
    }
    return folder;
}

// The stand-in service's side: what arrived and when, and its answers. Reset before each client.
struct StandIn {
    QThread thread;
    FakeSpeechService *service = nullptr;
    QByteArray speech; // what the clients push, over and over
    std::mutex mutex;
    std::vector<std::pair<qint64, qint64>> arrivals; // arrival (CLOCK_MONOTONIC ns), bytes received by then
    qint64 received = 0;                             // bytes of the pushed audio, in order, without repeats
    qint64 repeated = 0, foreign = 0;                // bytes sent again; bytes that were never pushed
    qint64 turnBytes = 0, sinceHypothesis = 0, sincePhrase = 0;
    int audioMessages = 0, phrases = 0;

    void reset() {
        std::lock_guard lock(mutex);
        arrivals.clear();
        received = repeated = foreign = turnBytes = sinceHypothesis = sincePhrase = 0;
        audioMessages = phrases = 0;
    }

    bool pushedAt(qint64 position, const QByteArray &payload) const {
        for (qsizetype i = 0; i < payload.size();) {
            const qsizetype at = qsizetype(position + i) % speech.size();
            const qsizetype n = std::min(payload.size() - i, speech.size() - at);
            if (memcmp(payload.constData() + i, speech.constData() + at, size_t(n)) != 0)
                return false;
            i += n;
        }
        return true;
    }

    // Places a payload in the pushed audio: where the stream has got to, or, for audio a client
    // sends again after a turn (the SDK repeats what no final result covered yet), the latest
    // place within the last 10 s where it matches. Returns the bytes it adds to the stream.
    qint64 place(const QByteArray &payload) {
        if (pushedAt(received, payload))
            return payload.size();
        for (qint64 from = received - 2; from >= std::max<qint64>(0, received - 10 * kBytesPerSecond);
             from -= 2) {
            if (pushedAt(from, payload)) {
                repeated += std::min<qint64>(received - from, payload.size());
                return std::max<qint64>(0, from + payload.size() - received);
            }
        }
        foreign += payload.size();
        return 0;
    }

    // Answers as the service does, by the amount of audio heard in the current turn; offsets and
    // durations cover the audio heard, as the service's do.
    void onAudio(const FakeSpeechService::Message &m, qint64 nowNs) {
        std::lock_guard lock(mutex);
        if (m.contentType.isEmpty()) {
            ++audioMessages;
            if (const qint64 added = place(m.body)) {
                received += added;
                arrivals.emplace_back(nowNs, received);
            }
        } else {
            // A new turn's WAV header: the service says the turn has begun.
            turnBytes = sinceHypothesis = sincePhrase = 0;
            service->sendTurnStart(m.connection);
            return;
        }
        turnBytes += m.body.size();
        sinceHypothesis += m.body.size();
        sincePhrase += m.body.size();
        const QJsonObject span{{"Offset", 0}, {"Duration", turnBytes * kTicksPerSecond / kBytesPerSecond}};
        if (sinceHypothesis >= kBytesPerSecond * 3 / 10) {
            sinceHypothesis = 0;
            QJsonObject o = span;
            o.insert("Text", QStringLiteral("we will start with a short review %1").arg(phrases));
            service->sendJson(m.connection, QStringLiteral("speech.hypothesis"), o);
        }
        if (sincePhrase >= kBytesPerSecond * 3) {
            sincePhrase = 0;
            QJsonObject o = span;
            o.insert("RecognitionStatus", "Success");
            o.insert("DisplayText",
                     QStringLiteral("We will start with a short review of last week's numbers. (%1)")
                         .arg(++phrases));
            service->sendJson(m.connection, QStringLiteral("speech.phrase"), o);
        }
        if (turnBytes >= kBytesPerSecond * 30)
            service->sendTurnEnd(m.connection, m.requestId);
    }
};

struct ClientRun {
    bool ran = false;
    double cpuSeconds = 0;          // the whole process
    double cpuFromStartSeconds = 0; // from the start of recognition on
    double peakRssMb = 0;
    int partials = 0, finals = 0, cancels = 0;
    bool ended = false;          // the service ended the turn after the last audio
    double endedAfterLastMs = 0; // from the last push
    qint64 pushed = 0, received = 0, repeated = 0, foreign = 0;
    int audioMessages = 0;
    std::vector<double> delaysMs; // push -> arrival, per chunk (stand-in only)
};

// Runs one client to its end; its CPU and peak memory come from the kernel's account of the
// child process.
ClientRun runClient(const QStringList &command, const QString &pushLog, StandIn *standIn) {
    ClientRun run;
    if (standIn)
        standIn->reset();
    SpawnArgs args(command);
    int out[2];
    if (pipe(out) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args.program(), &actions, nullptr, args.argv(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    QByteArray printed;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        printed.append(buffer, n);
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "speech stream: %s ended with %s %d\n", qPrintable(command.first()),
                     WIFSIGNALED(status) ? "signal" : "status",
                     WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
        return run;
    }
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;

    const QList<QByteArray> lines = printed.trimmed().split('\n');
    const QList<QByteArray> results = lines.last().split(' ');
    if (results.size() != 8 || results[0] != "results") {
        std::fprintf(stderr, "speech stream: %s printed no results: %s\n", qPrintable(command.first()),
                     printed.constData());
        return run;
    }
    run.partials = results[1].toInt();
    run.finals = results[2].toInt();
    run.cancels = results[3].toInt();
    run.ended = results[4] == "1";
    const qint64 endedAt = results[5].toLongLong();
    // Reported by the client itself: wait4's maximum would include this process's own peak,
    // which a spawned child inherits until its exec.
    run.peakRssMb = results[6].toDouble() / 1024.0;
    run.cpuFromStartSeconds = std::max(0.0, run.cpuSeconds - results[7].toDouble() / 1e6);

    QFile log(pushLog);
    if (!log.open(QIODevice::ReadOnly))
        return run;
    std::vector<qint64> pushedAt;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (!line.isEmpty())
            pushedAt.push_back(line.toLongLong());
    }
    run.pushed = qint64(pushedAt.size()) * kChunk;
    if (run.ended && !pushedAt.empty())
        run.endedAfterLastMs = double(endedAt - pushedAt.back()) / 1e6;
    if (standIn) {
        std::lock_guard lock(standIn->mutex);
        run.received = standIn->received;
        run.repeated = standIn->repeated;
        run.foreign = standIn->foreign;
        run.audioMessages = standIn->audioMessages;
        // Each chunk's delay: until the message holding its last byte arrived.
        size_t a = 0;
        for (size_t i = 0; i < pushedAt.size(); ++i) {
            const qint64 end = qint64(i + 1) * kChunk;
            while (a < standIn->arrivals.size() && standIn->arrivals[a].second < end)
                ++a;
            if (a == standIn->arrivals.size())
                break;
            run.delaysMs.push_back(double(standIn->arrivals[a].first - pushedAt[i]) / 1e6);
        }
    }
    run.ran = true;
    return run;
}

void print(const char *name, const ClientRun &r, double audioSeconds, bool standIn) {
    if (!r.ran) {
        std::printf("    %-13s did not run to its end\n", name);
        return;
    }
    std::printf(
        "    %-13s CPU %.3f s (%.5f per audio s), from the start of recognition %.3f s (%.5f per audio "
        "s), peak RSS %.1f MB; %d partial, %d final, %d cancelled\n",
        name, r.cpuSeconds, r.cpuSeconds / audioSeconds, r.cpuFromStartSeconds,
        r.cpuFromStartSeconds / audioSeconds, r.peakRssMb, r.partials, r.finals, r.cancels);
    if (standIn) {
        std::printf(
            "    %-13s %lld of %lld bytes arrived in order in %d messages (%lld bytes sent again, %lld never "
            "pushed)\n",
            "", qlonglong(r.received), qlonglong(r.pushed), r.audioMessages, qlonglong(r.repeated),
            qlonglong(r.foreign));
        std::printf("    %-13s push -> arrival median %.2f ms, p99 %.2f ms, max %.2f ms\n", "",
                    percentile(r.delaysMs, 0.5), percentile(r.delaysMs, 0.99), percentile(r.delaysMs, 1.0));
    }
    if (r.ended)
        std::printf("    %-13s the service ended the turn %.1f ms after the last push\n", "",
                    r.endedAfterLastMs);
    else
        std::printf("    %-13s the service did not end the turn after the last audio\n", "");
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    double minutes = 2, speed = 1;
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            minutes = std::max(0.1, args[i + 1].toDouble());
        else if (args[i] == "--speed")
            speed = std::max(1.0, args[i + 1].toDouble());
        else if (args[i] == "--rounds")
            rounds = std::max(1, args[i + 1].toInt());
    }
    const QByteArray speech = spokenEnglish();
    if (speech.isEmpty()) {
        std::printf("speech stream: FAILED, espeak-ng and sox could not speak the test audio\n");
        return 2;
    }
    const QString sdkFolder = speechSdkFolder();
    if (sdkFolder.isEmpty())
        return 2;
    QTemporaryDir work;
    const QString pcmFile = work.filePath("speech.raw"), pushLog = work.filePath("pushed.txt");
    {
        QFile f(pcmFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(speech) != speech.size())
            return 2;
    }
    const double audioSeconds = minutes * 60;
    const QString seconds = QString::number(audioSeconds), pace = QString::number(speed);
    const QStringList ours{QCoreApplication::applicationDirPath() + "/bench_speech_client", pcmFile, seconds,
                           pace, pushLog};
    const QStringList theirs{"node", VELQO_SPEECH_SDK_CLIENT, sdkFolder, pcmFile, seconds, pace, pushLog};

    // The stand-in on its own thread, unless another service is named.
    const bool external = qEnvironmentVariableIsSet("VELQO_SPEECH_STT_BASE");
    StandIn standIn;
    standIn.speech = speech;
    if (!external) {
        standIn.thread.start();
        auto *context = new QObject;
        context->moveToThread(&standIn.thread);
        QMetaObject::invokeMethod(
            context,
            [&] {
                standIn.service = new FakeSpeechService;
                standIn.service->setAnswerEndOfAudio(true);
                standIn.service->setOnMessage([&](const FakeSpeechService::Message &m) {
                    const qint64 now = monotonicNs();
                    if (m.isAudio() && !m.body.isEmpty())
                        standIn.onAudio(m, now);
                    standIn.service->clearMessages(); // nothing is read back: keep memory flat
                });
                standIn.service->useForSpeech();
            },
            Qt::BlockingQueuedConnection);
        context->deleteLater();
    }
    std::printf("speech stream: %.0f s of speech per client and round, speed x%.0f, %d rounds, against %s\n",
                audioSeconds, speed, rounds,
                qPrintable(external ? qEnvironmentVariable("VELQO_SPEECH_STT_BASE")
                                    : QStringLiteral("the stand-in")));

    std::vector<double> cpuRatios, cpuFromStartRatios, rssRatios, ourDelays, sdkDelays;
    bool measured = true;
    for (int round = 1; round <= rounds; ++round) {
        // The two clients in turns, the first of one round second in the next.
        const bool oursFirst = round % 2 == 1;
        std::printf("  round %d (%s first)\n", round, oursFirst ? "velqo" : "the SDK");
        std::fflush(stdout);
        ClientRun a, b;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == oursFirst) {
                a = runClient(ours, pushLog, external ? nullptr : &standIn);
                print("velqo", a, audioSeconds, !external);
            } else {
                b = runClient(theirs, pushLog, external ? nullptr : &standIn);
                print("SDK (Node)", b, audioSeconds, !external);
            }
            std::fflush(stdout);
        }
        const auto complete = [&](const ClientRun &r) {
            return r.ran && r.finals > 0 && r.ended &&
                   (external || (r.received == r.pushed && r.foreign == 0));
        };
        measured =
            measured && complete(a) && complete(b) && a.pushed == qint64(audioSeconds * kBytesPerSecond);
        if (a.ran && b.ran && b.cpuSeconds > 0 && b.cpuFromStartSeconds > 0 && b.peakRssMb > 0) {
            cpuRatios.push_back(a.cpuSeconds / b.cpuSeconds);
            cpuFromStartRatios.push_back(a.cpuFromStartSeconds / b.cpuFromStartSeconds);
            rssRatios.push_back(a.peakRssMb / b.peakRssMb);
            std::printf("    velqo / SDK   CPU %.2fx (from the start of recognition %.2fx), peak RSS %.2fx\n",
                        cpuRatios.back(), cpuFromStartRatios.back(), rssRatios.back());
        }
        ourDelays.insert(ourDelays.end(), a.delaysMs.begin(), a.delaysMs.end());
        sdkDelays.insert(sdkDelays.end(), b.delaysMs.begin(), b.delaysMs.end());
        std::fflush(stdout);
    }
    if (!external) {
        QMetaObject::invokeMethod(
            standIn.service, [&] { delete standIn.service; }, Qt::BlockingQueuedConnection);
        standIn.thread.quit();
        standIn.thread.wait();
    }

    const double cpuRatio = percentile(cpuRatios, 0.5), rssRatio = percentile(rssRatios, 0.5);
    const double cpuFromStartRatio = percentile(cpuFromStartRatios, 0.5);
    const bool cpuMet =
        !cpuRatios.empty() && cpuRatio <= kCpuRatioTarget && cpuFromStartRatio <= kCpuRatioTarget;
    const bool rssMet = !rssRatios.empty() && rssRatio <= kRssRatioTarget;
    const auto spread = [](const std::vector<double> &v) {
        return QStringLiteral("min %1x, median %2x, max %3x")
            .arg(percentile(v, 0), 0, 'f', 2)
            .arg(percentile(v, 0.5), 0, 'f', 2)
            .arg(percentile(v, 1), 0, 'f', 2);
    };
    std::printf("  over %d rounds (the rounds' ratios)\n", rounds);
    std::printf("    CPU, whole process             velqo / SDK %s\n", qPrintable(spread(cpuRatios)));
    std::printf("    CPU, from the start of recog.  velqo / SDK %s\n",
                qPrintable(spread(cpuFromStartRatios)));
    std::printf("    CPU target: both medians <= %.1fx: %s\n", kCpuRatioTarget, verdict(cpuMet));
    std::printf("    peak RSS  velqo / SDK %s   (target median <= %.1fx: %s)\n",
                qPrintable(spread(rssRatios)), kRssRatioTarget, verdict(rssMet));
    bool arrivalMet = true;
    if (!external) {
        const double median = percentile(ourDelays, 0.5), p99 = percentile(ourDelays, 0.99);
        arrivalMet = !ourDelays.empty() && median <= kArrivalMedianTargetMs && p99 <= kArrivalP99TargetMs;
        std::printf("    push -> arrival, velqo: median %.2f ms, p99 %.2f ms over %zu chunks   (target "
                    "median <= %.0f, "
                    "p99 <= %.0f ms: %s)\n",
                    median, p99, ourDelays.size(), kArrivalMedianTargetMs, kArrivalP99TargetMs,
                    verdict(arrivalMet));
        std::printf("    push -> arrival, SDK:   median %.2f ms, p99 %.2f ms over %zu chunks; velqo / SDK "
                    "median %.2fx, "
                    "p99 %.2fx\n",
                    percentile(sdkDelays, 0.5), percentile(sdkDelays, 0.99), sdkDelays.size(),
                    median / std::max(1e-9, percentile(sdkDelays, 0.5)),
                    p99 / std::max(1e-9, percentile(sdkDelays, 0.99)));
    }
    if (!measured) {
        std::printf(
            "speech stream: FAILED, a run did not finish with every byte at the service and results back\n");
        return 2;
    }
    return cpuMet && rssMet && arrivalMet ? 0 : 1;
}
