// The speech-only client the speech benchmark runs beside the service's own SDK (sdk_client.js
// beside this file, fed the same way): raw 16 kHz mono PCM from a file, one 640-byte chunk per
// 20 ms of audio (faster with a speed) pushed to a SpeechRecognizer recognising continuously,
// the stream closed after the last chunk and the process ended when the service has ended the
// session. Only the speech client's own code, Qt Core and Network, and OpenSSL: no widget.
//   bench_speech_client PCM_FILE SECONDS SPEED PUSH_LOG
// The service is the one VELQO_SPEECH_STT_BASE names. PUSH_LOG receives when each chunk was
// pushed (CLOCK_MONOTONIC ns, one per line); the last line printed is
// "results PARTIAL FINAL CANCELLED ENDED ENDED_AT PEAK_KB CPU_AT_START_US" (ENDED: 1 when the
// service ended the turn after the last audio, at ENDED_AT on the same clock; 0 0 when it did
// not; PEAK_KB: the process's peak resident memory, VmHWM: the kernel's ru_maxrss would carry the
// launching process's peak over the exec; CPU_AT_START_US: the process's CPU time, user and
// system, as recognition started, so that start-up can be told from recognition).
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

#include "ProcessMaps.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"

namespace {

constexpr qsizetype kChunk = 640;

qint64 monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// VmHWM of /proc/self/status; 0 when it cannot be read.
long long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

long long cpuMicroseconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000000LL + u.ru_utime.tv_usec + u.ru_stime.tv_usec;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_speech_client PCM_FILE SECONDS SPEED PUSH_LOG\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray pcm = file.readAll();
    const qint64 chunks = qint64(std::atof(argv[2]) * 50 + 0.5);
    const qint64 periodNs = qint64(20e6 / std::max(1.0, std::atof(argv[3])));
    if (pcm.size() < kChunk || pcm.size() % kChunk != 0)
        return 2;

    auto stream = PushAudioInputStream::create();
    auto config =
        SpeechConfig::fromAuthorizationToken(QStringLiteral("bench-token"), QStringLiteral("westeurope"));
    config->setSpeechRecognitionLanguage(QStringLiteral("en-US"));
    auto recognizer = SpeechRecognizer::fromConfig(config, AudioConfig::fromStreamInput(stream));
    std::atomic<int> partials{0}, finals{0}, cancels{0}, ended{0};
    std::atomic<qint64> endedAt{0};
    recognizer->recognizing.connect([&](const RecognitionResult &) { ++partials; });
    recognizer->recognized.connect([&](const RecognitionResult &) { ++finals; });
    recognizer->canceled.connect([&](const CancellationDetails &c) {
        ++cancels;
        std::fprintf(stderr, "speech client: cancelled, %s\n", qPrintable(c.errorDetails));
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    recognizer->sessionStopped.connect([&](const QString &) {
        endedAt = monotonicNs();
        ended = 1;
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const long long cpuAtStart = cpuMicroseconds();
    recognizer->startContinuousRecognition();

    // The pushing thread stands for a recorder's capture thread.
    std::vector<qint64> pushedAt;
    pushedAt.reserve(size_t(chunks));
    std::atomic<bool> quitting{false};
    std::unique_ptr<QThread> recorder(QThread::create([&] {
        const qint64 start = monotonicNs();
        for (qint64 i = 0; i < chunks && !quitting; ++i) {
            const qint64 wait = start + i * periodNs - monotonicNs();
            if (wait > 0)
                QThread::usleep(quint64(wait / 1000));
            pushedAt.push_back(monotonicNs());
            // A chunk as a recorder hands it over: a buffer of its own.
            stream->write(pcm.constData() + (i * kChunk) % pcm.size(), kChunk);
        }
        stream->close();
    }));
    QObject::connect(recorder.get(), &QThread::finished, &app, [&] {
        QTimer::singleShot(30000, &app, &QCoreApplication::quit); // the service never ended it
    });
    recorder->start();
    app.exec();
    quitting = true;
    recorder->wait();
    recognizer.reset();

    QFile log(QString::fromLocal8Bit(argv[4]));
    if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QByteArray text;
        text.reserve(qsizetype(pushedAt.size()) * 20);
        for (qint64 t : pushedAt)
            text += QByteArray::number(t) + '\n';
        log.write(text);
    }
    // A program that only streams speech loads the speech client and the base layer: no widget,
    // web view or text recognition.
    const QStringList libraries = ProcessMaps::libraries();
    const QStringList unwanted = ProcessMaps::matching(libraries, ProcessMaps::widgetWebOcrLibraries());
    std::fprintf(stderr,
                 "bench_speech_client: %lld shared libraries loaded; widget, web or OCR among them: %s\n",
                 qlonglong(libraries.size()), unwanted.isEmpty() ? "none" : qPrintable(unwanted.join(", ")));
    if (!unwanted.isEmpty())
        return 3;
    std::printf("results %d %d %d %d %lld %lld %lld\n", partials.load(), finals.load(), cancels.load(),
                ended.load(), qlonglong(endedAt.load()), peakResidentKb(), cpuAtStart);
    return 0;
}
