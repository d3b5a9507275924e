// Streams PCM through a speech recognizer to the stand-in speech service on 127.0.0.1, paced
// like a recorder (one 640-byte chunk per 20 ms of audio, or faster with --speed), and reports
// the CPU the speech layer spends per second of audio and the delay from a chunk's push to the
// arrival of the audio message that carries it.
//
//   bench_speech_stream [--minutes M] [--speed S]      (defaults: 10 minutes, real time)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <vector>

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "platform/speechsdk/SpeechServiceThread.h"
#include "support/FakeSpeechService.h"

namespace {

constexpr int kChunk = 640;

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

// The CPU clock of the speech layer's thread.
clockid_t speechThreadClock() {
    clockid_t clock{};
    auto *probe = new QObject;
    probe->moveToThread(SpeechServiceThread::thread());
    QMetaObject::invokeMethod(
        probe, [&clock] { pthread_getcpuclockid(pthread_self(), &clock); }, Qt::BlockingQueuedConnection);
    probe->deleteLater();
    return clock;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    double minutes = 10, speed = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--minutes")
            minutes = args[i + 1].toDouble();
        else if (args[i] == "--speed")
            speed = std::max(1.0, args[i + 1].toDouble());
    }
    const qint64 chunks = qint64(minutes * 60 * 1000 / 20);
    const qint64 totalBytes = chunks * kChunk;

    FakeSpeechService fake;
    fake.useForSpeech();
    QElapsedTimer clock;
    clock.start();

    // Arrival time (ns) and end offset of every audio message.
    std::vector<std::pair<qint64, qint64>> arrivals;
    qint64 received = 0;
    int audioMessages = 0;
    fake.setOnMessage([&](const FakeSpeechService::Message &m) {
        if (!m.isAudio() || !m.contentType.isEmpty() || m.body.isEmpty())
            return;
        received += m.body.size();
        ++audioMessages;
        arrivals.emplace_back(clock.nsecsElapsed(), received);
        if (received >= totalBytes)
            app.quit();
    });

    auto stream = PushAudioInputStream::create();
    auto config = SpeechConfig::fromAuthorizationToken("bench-token", "westeurope");
    config->setSpeechRecognitionLanguage("en-US");
    auto recognizer = SpeechRecognizer::fromConfig(config, AudioConfig::fromStreamInput(stream));
    recognizer->startContinuousRecognition();
    {
        QEventLoop opened; // until the turn's opening messages are in
        QObject::connect(&fake, &FakeSpeechService::messageReceived, &opened, [&] {
            if (fake.messages().size() >= 3)
                opened.quit();
        });
        opened.exec();
    }

    const clockid_t speechClock = speechThreadClock();
    const double speechCpu0 = cpuSeconds(speechClock);
    const double processCpu0 = processCpuSeconds();

    std::vector<qint64> pushedAt(size_t(chunks), 0);
    QMutex pushMutex;
    std::unique_ptr<QThread> recorder(QThread::create([&] {
        QByteArray pcm(kChunk, Qt::Uninitialized);
        const qint64 periodNs = qint64(20e6 / speed);
        const qint64 start = clock.nsecsElapsed();
        for (qint64 i = 0; i < chunks; ++i) {
            const qint64 due = start + i * periodNs;
            qint64 now = clock.nsecsElapsed();
            if (due > now)
                QThread::usleep(quint64((due - now) / 1000));
            for (int b = 0; b < kChunk; ++b)
                pcm[b] = char((i * 31 + b) & 0xff);
            pushedAt[size_t(i)] = clock.nsecsElapsed();
            stream->write(pcm);
        }
    }));
    recorder->start();
    app.exec();
    recorder->wait();

    const double speechCpu = cpuSeconds(speechClock) - speechCpu0;
    const double processCpu = processCpuSeconds() - processCpu0;
    const double audioSeconds = double(totalBytes) / 32000.0;

    // Each chunk's delay: until the message holding its last byte arrived.
    std::vector<double> delaysMs;
    delaysMs.reserve(size_t(chunks));
    size_t a = 0;
    for (qint64 i = 0; i < chunks; ++i) {
        const qint64 end = (i + 1) * kChunk;
        while (a < arrivals.size() && arrivals[a].second < end)
            ++a;
        delaysMs.push_back(double(arrivals[a].first - pushedAt[size_t(i)]) / 1e6);
    }

    std::printf("audio pushed        %.1f s in %.1f s of wall time (speed x%.0f)\n", audioSeconds,
                double(clock.nsecsElapsed()) / 1e9, speed);
    std::printf("audio messages      %d, %.0f bytes on average\n", audioMessages,
                double(totalBytes) / std::max(1, audioMessages));
    std::printf("speech thread CPU   %.3f s = %.5f CPU s per audio s\n", speechCpu, speechCpu / audioSeconds);
    std::printf("whole process CPU   %.3f s = %.5f CPU s per audio s (includes the stand-in service)\n",
                processCpu, processCpu / audioSeconds);
    std::printf("push -> arrival     median %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(delaysMs, 0.5),
                percentile(delaysMs, 0.99), percentile(delaysMs, 1.0));
    recognizer.reset();
    return 0;
}
