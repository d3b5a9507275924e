// Streams speech through a speech recognizer to a speech service, paced like a recorder (one
// 640-byte chunk per 20 ms of audio, or faster with --speed), and reports
//  - the CPU of the whole client (feeding, speech and main threads) per second of audio, apart
//    from the stand-in service's own;
//  - the results that came back (partial and final) and the turns the client began;
//  - the delay from a chunk's push to the arrival of the audio message that carries it.
// The audio is English speech spoken by espeak-ng at start (16 kHz mono), repeated as needed.
//
// The service is a stand-in on 127.0.0.1, run on a thread of its own, that answers as the
// service does: a partial result every 300 ms of audio, a final one every 3 s, and the end of
// the turn every 30 s (the client then begins the next turn on the same connection). With
// VELQO_SPEECH_STT_BASE set, that service is used instead and the delay (measured on arrival)
// is left out.
//
//   bench_speech_stream [--minutes M] [--speed S]      (defaults: 10 minutes, real time)
// Exits 1 when a target is missed, 2 when the run measured nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/resource.h>
#include <vector>

#include "ProcessMaps.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "support/FakeSpeechService.h"

namespace {

constexpr int kChunk = 640;                   // 20 ms of 16 kHz mono s16le
constexpr qint64 kBytesPerSecond = 32000;
constexpr double kClientCpuTarget = 0.05;     // CPU s per audio s: 5 % of one core
constexpr double kArrivalP99TargetMs = 150;   // audio is held up to 100 ms to batch it

double cpuSeconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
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

// The stand-in service's side: what arrived and when, and its answers.
struct StandIn {
    QThread thread;
    FakeSpeechService *service = nullptr;
    clockid_t cpuClock{};
    std::mutex mutex;
    std::vector<std::pair<qint64, qint64>> arrivals; // arrival time (ns), bytes received by then
    std::set<QString> turns;                          // request ids that carried audio
    qint64 received = 0;
    qint64 sinceHypothesis = 0, sincePhrase = 0, sinceTurnEnd = 0;
    int audioMessages = 0, phrases = 0;

    // Answers as the service does, by the amount of audio heard in the current turn.
    void onAudio(const FakeSpeechService::Message &m, qint64 nowNs) {
        std::lock_guard lock(mutex);
        received += m.body.size();
        ++audioMessages;
        arrivals.emplace_back(nowNs, received);
        turns.insert(m.requestId);
        sinceHypothesis += m.body.size();
        sincePhrase += m.body.size();
        sinceTurnEnd += m.body.size();
        if (sinceHypothesis >= kBytesPerSecond * 3 / 10) {
            sinceHypothesis = 0;
            service->sendHypothesis(m.connection, QStringLiteral("we will start with a short review %1").arg(phrases));
        }
        if (sincePhrase >= kBytesPerSecond * 3) {
            sincePhrase = 0;
            service->sendPhrase(m.connection, QStringLiteral("Success"),
                                QStringLiteral("We will start with a short review of last week's numbers. (%1)")
                                    .arg(++phrases));
        }
        if (sinceTurnEnd >= kBytesPerSecond * 30) {
            sinceTurnEnd = sinceHypothesis = sincePhrase = 0;
            service->sendTurnEnd(m.connection, m.requestId);
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    double minutes = 10, speed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            minutes = std::max(0.1, args[i + 1].toDouble());
        else if (args[i] == "--speed")
            speed = std::max(1.0, args[i + 1].toDouble());
    }
    const QByteArray speech = spokenEnglish();
    if (speech.isEmpty()) {
        std::printf("speech stream: FAILED, espeak-ng and sox could not speak the test audio\n");
        return 2;
    }
    const qint64 chunks = qint64(minutes * 60 * 1000 / 20);
    const qint64 totalBytes = chunks * kChunk;
    QElapsedTimer clock;
    clock.start();

    // The stand-in on its own thread, unless another service is named.
    const bool external = qEnvironmentVariableIsSet("VELQO_SPEECH_STT_BASE");
    StandIn standIn;
    if (!external) {
        standIn.thread.start();
        auto *context = new QObject;
        context->moveToThread(&standIn.thread);
        QMetaObject::invokeMethod(
            context,
            [&] {
                pthread_getcpuclockid(pthread_self(), &standIn.cpuClock);
                standIn.service = new FakeSpeechService;
                standIn.service->setOnMessage([&](const FakeSpeechService::Message &m) {
                    if (m.isAudio() && m.contentType.isEmpty() && !m.body.isEmpty())
                        standIn.onAudio(m, clock.nsecsElapsed());
                });
                standIn.service->useForSpeech();
            },
            Qt::BlockingQueuedConnection);
        context->deleteLater();
    }
    const QString endpoint = qEnvironmentVariable("VELQO_SPEECH_STT_BASE");

    auto stream = PushAudioInputStream::create();
    auto config = SpeechConfig::fromAuthorizationToken("bench-token", "westeurope");
    config->setSpeechRecognitionLanguage("en-US");
    auto recognizer = SpeechRecognizer::fromConfig(config, AudioConfig::fromStreamInput(stream));
    std::atomic<int> partials{0}, finals{0}, cancels{0};
    recognizer->recognizing.connect([&](const RecognitionResult &) { ++partials; });
    recognizer->recognized.connect([&](const RecognitionResult &) { ++finals; });
    recognizer->canceled.connect([&](const CancellationDetails &) { ++cancels; });

    const double processCpu0 = processCpuSeconds();
    const double standInCpu0 = external ? 0 : cpuSeconds(standIn.cpuClock);
    recognizer->startContinuousRecognition();

    std::vector<qint64> pushedAt(size_t(chunks), 0);
    std::unique_ptr<QThread> recorder(QThread::create([&] {
        const qint64 periodNs = qint64(20e6 / speed);
        const qint64 start = clock.nsecsElapsed();
        for (qint64 i = 0; i < chunks; ++i) {
            const qint64 due = start + i * periodNs;
            const qint64 now = clock.nsecsElapsed();
            if (due > now)
                QThread::usleep(quint64((due - now) / 1000));
            pushedAt[size_t(i)] = clock.nsecsElapsed();
            stream->write(speech.mid((i * kChunk) % speech.size(), kChunk));
        }
    }));
    // Ends when the stand-in has every byte, or 5 s after the last push.
    QTimer poll;
    qint64 pushEndedAt = -1;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (!external) {
            std::lock_guard lock(standIn.mutex);
            if (standIn.received >= totalBytes)
                app.quit();
        }
        if (recorder->isFinished() && pushEndedAt < 0)
            pushEndedAt = clock.elapsed();
        if (pushEndedAt >= 0 && clock.elapsed() - pushEndedAt > 5000)
            app.quit();
    });
    poll.start(250); // seldom: the main thread's wake-ups count as the client's
    recorder->start();
    app.exec();
    recorder->wait();
    const double wallSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double standInCpu = external ? 0 : cpuSeconds(standIn.cpuClock) - standInCpu0;
    const double clientCpu = processCpuSeconds() - processCpu0 - standInCpu;
    recognizer->stopContinuousRecognition();
    const double audioSeconds = double(totalBytes) / double(kBytesPerSecond);

    std::printf("speech stream: %.1f s of speech pushed in %.1f s of wall time (speed x%.0f) to %s\n",
                audioSeconds, wallSeconds, speed, qPrintable(external ? endpoint : QStringLiteral("the stand-in")));
    std::printf("  results          %d partial, %d final, %d cancelled\n", partials.load(), finals.load(),
                cancels.load());
    const double clientPerSecond = clientCpu / audioSeconds;
    const bool cpuMet = clientPerSecond < kClientCpuTarget;
    std::printf("  client CPU       %.3f s = %.5f CPU s per audio s   (target < %.3f: %s)\n", clientCpu,
                clientPerSecond, kClientCpuTarget, cpuMet ? "met" : "MISSED");
    bool measured = partials > 0 && finals > 0 && clientCpu > 0;
    bool arrivalMet = true;
    if (!external) {
        std::lock_guard lock(standIn.mutex);
        std::printf("  stand-in CPU     %.3f s (not in the client's)\n", standInCpu);
        std::printf("  turns            %zu, ended by the stand-in every 30 s of audio\n", standIn.turns.size());
        std::printf("  audio messages   %d, %.0f bytes on average, %lld of %lld bytes arrived\n",
                    standIn.audioMessages, double(standIn.received) / std::max(1, standIn.audioMessages),
                    qlonglong(standIn.received), qlonglong(totalBytes));
        // Each chunk's delay: until the message holding its last byte arrived.
        std::vector<double> delaysMs;
        size_t a = 0;
        for (qint64 i = 0; i < chunks; ++i) {
            const qint64 end = (i + 1) * kChunk;
            while (a < standIn.arrivals.size() && standIn.arrivals[a].second < end)
                ++a;
            if (a == standIn.arrivals.size())
                break;
            delaysMs.push_back(double(standIn.arrivals[a].first - pushedAt[size_t(i)]) / 1e6);
        }
        const double p99 = percentile(delaysMs, 0.99);
        arrivalMet = !delaysMs.empty() && p99 < kArrivalP99TargetMs;
        std::printf("  push -> arrival  median %.2f ms, p99 %.2f ms, max %.2f ms over %zu chunks   "
                    "(target p99 < %.0f ms: %s)\n",
                    percentile(delaysMs, 0.5), p99, percentile(delaysMs, 1.0), delaysMs.size(),
                    kArrivalP99TargetMs, arrivalMet ? "met" : "MISSED");
        measured = measured && standIn.received == totalBytes && standIn.turns.size() > 1;
    }
    recognizer.reset();
    if (!external) {
        QMetaObject::invokeMethod(standIn.service, [&] { delete standIn.service; }, Qt::BlockingQueuedConnection);
        standIn.thread.quit();
        standIn.thread.wait();
    }
    // A program that only streams speech loads the speech client and the base layer, no widget,
    // web view or text recognition.
    const QStringList libraries = ProcessMaps::libraries();
    const QStringList unwanted = ProcessMaps::matching(libraries, ProcessMaps::widgetWebOcrLibraries());
    std::printf("  libraries        %lld shared libraries loaded; widget, web or OCR among them: %s\n",
                qlonglong(libraries.size()), unwanted.isEmpty() ? "none" : qPrintable(unwanted.join(", ")));
    if (!measured) {
        std::printf("speech stream: FAILED, the run measured nothing (no results, turns or audio back)\n");
        return 2;
    }
    return cpuMet && arrivalMet && unwanted.isEmpty() ? 0 : 1;
}
