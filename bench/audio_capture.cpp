// Audio through the recorder for a while (60 s unless a number of seconds is given): a tone
// with a click every half second is played into a null output made for the run, the
// NlsVoiceRecorder records its monitor, and the program reports
//  - CPU seconds of the capture thread (and of the whole process) per second of audio;
//  - the delay from writing a click into the output to the chunk callback that carries it
//    (median and 99th percentile).
// Uses the sound server named by PULSE_SERVER; changes no default device.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include <sys/resource.h>

#include "platform/audio/ModuleArguments.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/audio/PulseConnection.h"
#include "speech/NlsVoiceRecorder.h"
#include "speech/NlsVoiceRecorderDelegate.h"

namespace {
constexpr int kRate = 16000;
constexpr int kClickEveryFrames = kRate / 2;
constexpr int kClickFrames = 160; // 10 ms

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Plays a quiet tone with loud clicks, noting when each click is handed to the server.
struct ClickPlayer {
    QElapsedTimer *clock = nullptr;
    PulseConnection connection{QStringLiteral("velqo-bench")};
    pa_stream *stream = nullptr;
    qint64 frame = 0;
    std::mutex mutex;
    std::vector<qint64> clickWrittenNs;

    static void onWrite(pa_stream *s, size_t nbytes, void *self)
    {
        auto *me = static_cast<ClickPlayer *>(self);
        std::vector<char> buf(nbytes - nbytes % 2);
        for (size_t i = 0; i < buf.size() / 2; ++i, ++me->frame) {
            const qint64 inCycle = me->frame % kClickEveryFrames;
            if (inCycle == 0) {
                std::lock_guard lock(me->mutex);
                me->clickWrittenNs.push_back(me->clock->nsecsElapsed());
            }
            const double amplitude = inCycle < kClickFrames ? 0.8 : 0.01;
            const auto v = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * 1000.0 * double(me->frame) / kRate)));
            qToLittleEndian<qint16>(v, buf.data() + 2 * i);
        }
        pa_stream_write(s, buf.data(), buf.size(), nullptr, 0, PA_SEEK_RELATIVE);
    }

    bool start(const QString &sink)
    {
        if (!connection.connect().ok())
            return false;
        PulseConnection::Locker lock(connection);
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 1};
        stream = pa_stream_new(connection.context(), "Velqo bench", &sampleFormat, nullptr);
        pa_stream_set_write_callback(stream, &ClickPlayer::onWrite, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = 640; // 20 ms: a click reaches the output about when it is written
        attr.prebuf = attr.minreq = attr.fragsize = uint32_t(-1);
        const QByteArray name = sink.toUtf8();
        return pa_stream_connect_playback(stream, name.constData(), &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                          nullptr) == 0;
    }
    void stop()
    {
        PulseConnection::Locker lock(connection);
        if (stream) {
            pa_stream_set_write_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
    }
};

struct Probe : NlsVoiceRecorderDelegate {
    QElapsedTimer *clock = nullptr;
    std::mutex mutex;
    std::vector<qint64> clickHeardNs;
    bool inClick = false;
    std::atomic<long> chunks{0};
    double firstCpu = -1, lastCpu = 0;

    void voiceRecorded(const QByteArray &chunk) override
    {
        const double cpu = threadCpuSeconds();
        if (firstCpu < 0)
            firstCpu = cpu;
        lastCpu = cpu;
        ++chunks;
        int peak = 0;
        for (int i = 0; i < chunk.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(chunk.constData() + 2 * i))));
        const bool loud = peak > 8000;
        if (loud && !inClick) {
            std::lock_guard lock(mutex);
            clickHeardNs.push_back(clock->nsecsElapsed());
        }
        inClick = loud;
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    PulseAudioSystem system;
    const QString sink = QStringLiteral("velqo_bench");
    const AudioResult<uint32_t> module = system.loadModule(
        QStringLiteral("module-null-sink"),
        ModuleArguments::pair(QStringLiteral("sink_name"), sink) + QStringLiteral(" rate=48000 channels=2"));
    if (!module) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(module.status.description));
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    Probe probe;
    probe.clock = &clock;
    NlsVoiceRecorder recorder;
    recorder.setDelegate(&probe);
    recorder.setDeviceUID(sink);
    recorder.start();
    ClickPlayer player;
    player.clock = &clock;
    if (!recorder.isStarted() || !player.start(sink)) {
        std::fprintf(stderr, "bench: could not start\n");
        system.unloadModule(*module);
        return 1;
    }
    const double cpuBefore = processCpuSeconds();
    const long chunksBefore = probe.chunks;
    QThread::sleep(unsigned(seconds));
    const long chunks = probe.chunks - chunksBefore;
    const double processCpu = processCpuSeconds() - cpuBefore;
    recorder.stop(false);
    player.stop();
    system.unloadModule(*module);

    // Pair each click heard with the latest click written before it.
    std::vector<double> delaysMs;
    {
        std::lock_guard a(player.mutex), b(probe.mutex);
        for (qint64 heard : probe.clickHeardNs) {
            auto it = std::upper_bound(player.clickWrittenNs.begin(), player.clickWrittenNs.end(), heard);
            if (it != player.clickWrittenNs.begin())
                delaysMs.push_back(double(heard - *std::prev(it)) / 1e6);
        }
    }
    // The null output starts on a long block; leave the first two seconds out.
    if (delaysMs.size() > 4)
        delaysMs.erase(delaysMs.begin(), delaysMs.begin() + 4);
    const double audioSeconds = double(chunks) * 0.02;
    std::printf("audio: %.1f s in %ld chunks of 640 bytes\n", audioSeconds, chunks);
    std::printf("capture thread CPU: %.5f s per audio second\n", (probe.lastCpu - probe.firstCpu) / audioSeconds);
    std::printf("whole process CPU (player included): %.5f s per audio second\n", processCpu / audioSeconds);
    std::printf("write-to-callback delay over %zu clicks: median %.1f ms, p99 %.1f ms\n", delaysMs.size(),
                percentile(delaysMs, 0.5), percentile(delaysMs, 0.99));
    return 0;
}
