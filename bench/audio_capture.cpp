// Audio through the recorder, three times over the seconds asked for (60 unless a number is
// given), each counted from the first chunk after the output has started: a tone with a click
// every half second is played into a null output made for the run, and the NlsVoiceRecorder
// records its monitor.
//  1. The player at the server's default latency, as applications play: CPU seconds of the
//     capture thread (and of the whole process) per second of audio.
//  2. The player at about 20 ms latency, so that a click reaches the output about when it is
//     written: the same CPU figures, and the delay from writing a click into the output to the
//     chunk callback that carries it (median and 99th percentile).
//  3. Capture to the wire: as 2, with every chunk pushed to a speech recognizer streaming to the
//     stand-in speech service on 127.0.0.1; the delay from writing a click to the arrival of
//     the audio message that carries it.
// Uses the sound server named by PULSE_SERVER; changes no default device. Exits 1 when a target
// is missed, 2 when a phase measured nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <sys/resource.h>

#include "platform/audio/ModuleArguments.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/audio/PulseConnection.h"
#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "speech/NlsVoiceRecorder.h"
#include "speech/NlsVoiceRecorderDelegate.h"
#include "support/FakeSpeechService.h"

namespace {
constexpr int kRate = 16000;
constexpr int kClickEveryFrames = kRate / 2;
constexpr int kClickFrames = 160; // 10 ms
constexpr int kLoudPeak = 8000;
constexpr double kCaptureCpuTarget = 0.015; // CPU s per audio s, capture thread
constexpr double kCallbackP99TargetMs = 60; // PipeWire's graph runs in cycles of 21 ms (1024 frames at 48 kHz)
constexpr double kWireP99TargetMs = 150;   // the speech layer holds audio up to 100 ms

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

    bool start(const QString &sink, bool lowLatency)
    {
        if (!connection.connect().ok())
            return false;
        PulseConnection::Locker lock(connection);
        const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, 1};
        stream = pa_stream_new(connection.context(), "Velqo bench", &sampleFormat, nullptr);
        pa_stream_set_write_callback(stream, &ClickPlayer::onWrite, this);
        pa_buffer_attr attr;
        attr.maxlength = attr.tlength = attr.prebuf = attr.minreq = attr.fragsize = uint32_t(-1);
        if (lowLatency)
            attr.tlength = 640; // 20 ms: a click reaches the output about when it is written
        const QByteArray name = sink.toUtf8();
        return pa_stream_connect_playback(stream, name.constData(), lowLatency ? &attr : nullptr,
                                          lowLatency ? PA_STREAM_ADJUST_LATENCY : PA_STREAM_NOFLAGS, nullptr,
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

// Notes the time at which each click starts in a run of PCM pieces.
struct ClickDetector {
    std::vector<qint64> heardNs;
    bool inClick = false;

    void add(const QByteArray &pcm, qint64 nowNs)
    {
        int peak = 0;
        for (int i = 0; i < pcm.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + 2 * i))));
        const bool loud = peak > kLoudPeak;
        if (loud && !inClick)
            heardNs.push_back(nowNs);
        inClick = loud;
    }
};

// The recorder's side: chunks counted from the first click heard (the null output starts on a
// long block), the capture thread's CPU over them, clicks, and the push to the speech layer.
struct Probe : NlsVoiceRecorderDelegate {
    QElapsedTimer *clock = nullptr;
    std::shared_ptr<PushAudioInputStream> stream; // capture to the wire only
    std::mutex mutex;
    ClickDetector clicks;
    std::atomic<long> chunks{0}; // since the first click
    double firstCpu = -1, lastCpu = 0;

    void voiceRecorded(const QByteArray &chunk) override
    {
        {
            std::lock_guard lock(mutex);
            clicks.add(chunk, clock->nsecsElapsed());
            if (clicks.heardNs.empty())
                return;
        }
        const double cpu = threadCpuSeconds();
        if (firstCpu < 0)
            firstCpu = cpu;
        lastCpu = cpu;
        ++chunks;
        if (stream)
            stream->write(chunk);
    }
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
struct Figures {
    double audioSeconds = 0;
    double captureCpu = 0; // per audio second
    double processCpu = 0; // per audio second
    std::vector<double> callbackMs, wireMs;
};

// Pairs each click heard with the latest click written before it.
std::vector<double> delays(const std::vector<qint64> &written, const std::vector<qint64> &heard)
{
    std::vector<double> out;
    for (qint64 h : heard) {
        auto it = std::upper_bound(written.begin(), written.end(), h);
        if (it != written.begin())
            out.push_back(double(h - *std::prev(it)) / 1e6);
    }
    return out;
}

enum class Phase { DefaultLatency, LowLatency, ToTheWire };

std::optional<Figures> run(const QString &sink, Phase phase, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    Probe probe;
    probe.clock = &clock;

    // Capture to the wire: a recognizer streaming to the stand-in, which notes each click's arrival.
    std::unique_ptr<FakeSpeechService> service;
    std::shared_ptr<SpeechRecognizer> recognizer;
    ClickDetector arrived;
    if (phase == Phase::ToTheWire) {
        service = std::make_unique<FakeSpeechService>();
        service->useForSpeech();
        service->setOnMessage([&](const FakeSpeechService::Message &m) {
            if (m.isAudio() && m.contentType.isEmpty())
                arrived.add(m.body, clock.nsecsElapsed());
        });
        probe.stream = PushAudioInputStream::create();
        auto config = SpeechConfig::fromAuthorizationToken("bench-token", "westeurope");
        config->setSpeechRecognitionLanguage("en-US");
        recognizer = SpeechRecognizer::fromConfig(config, AudioConfig::fromStreamInput(probe.stream));
        recognizer->startContinuousRecognition();
    }

    NlsVoiceRecorder recorder;
    recorder.setDelegate(&probe);
    recorder.setDeviceUID(sink);
    recorder.start();
    ClickPlayer player;
    player.clock = &clock;
    if (!recorder.isStarted() || !player.start(sink, phase != Phase::DefaultLatency)) {
        std::fprintf(stderr, "bench: could not start\n");
        return std::nullopt;
    }
    // Every second asked for, counted from the first click heard; 30 s more at most. The event
    // loop waits on its own, so that the stand-in notes arrivals as they come.
    QElapsedTimer limit;
    limit.start();
    double cpuBefore = -1;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (cpuBefore < 0 && probe.chunks > 0)
            cpuBefore = processCpuSeconds();
        if (probe.chunks >= long(seconds) * 50 || limit.elapsed() > (seconds + 30) * 1000)
            loop.quit();
    });
    check.start(20);
    loop.exec();
    check.stop();
    const long chunks = probe.chunks;
    const double processCpu = cpuBefore < 0 ? 0 : processCpuSeconds() - cpuBefore;
    if (phase == Phase::ToTheWire) {
        // Until the last audio is on the wire (the speech layer holds up to 100 ms).
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
    recorder.stop(false);
    player.stop();
    if (recognizer)
        recognizer->stopContinuousRecognition();

    Figures f;
    f.audioSeconds = double(chunks) * 0.02;
    if (f.audioSeconds <= 0)
        return f;
    f.captureCpu = (probe.lastCpu - probe.firstCpu) / f.audioSeconds;
    f.processCpu = processCpu / f.audioSeconds;
    std::lock_guard a(player.mutex), b(probe.mutex);
    // The first click only marks the start of counting.
    std::vector<qint64> heard(probe.clicks.heardNs.begin() + 1, probe.clicks.heardNs.end());
    f.callbackMs = delays(player.clickWrittenNs, heard);
    if (!arrived.heardNs.empty())
        f.wireMs = delays(player.clickWrittenNs,
                          std::vector<qint64>(arrived.heardNs.begin() + 1, arrived.heardNs.end()));
    return f;
}

QString spread(const std::vector<double> &ms)
{
    return QString::asprintf("median %.1f ms, p99 %.1f ms over %zu clicks", percentile(ms, 0.5), percentile(ms, 0.99),
                             ms.size());
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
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
        std::printf("audio capture: FAILED, %s\n", qPrintable(module.status.description));
        return 2;
    }
    const std::optional<Figures> plain = run(sink, Phase::DefaultLatency, seconds);
    const std::optional<Figures> low = plain ? run(sink, Phase::LowLatency, seconds) : std::nullopt;
    const std::optional<Figures> wire = low ? run(sink, Phase::ToTheWire, seconds) : std::nullopt;
    system.unloadModule(*module);
    if (!wire)
        return 2;

    const double asked = seconds;
    const bool measured = plain->audioSeconds >= asked && low->audioSeconds >= asked && wire->audioSeconds >= asked &&
                          !low->callbackMs.empty() && !wire->wireMs.empty();
    const bool cpuMet = plain->captureCpu < kCaptureCpuTarget;
    const bool callbackMet = percentile(low->callbackMs, 0.99) < kCallbackP99TargetMs;
    const bool wireMet = percentile(wire->wireMs, 0.99) < kWireP99TargetMs;
    std::printf("audio capture on %s, %d s asked for in each case\n", qPrintable(qEnvironmentVariable("PULSE_SERVER")),
                seconds);
    std::printf("  player at the default latency: %.1f s of audio\n", plain->audioSeconds);
    std::printf("    capture thread CPU %.5f s per audio s   (target < %.3f: %s)\n", plain->captureCpu,
                kCaptureCpuTarget, verdict(cpuMet));
    std::printf("    whole process CPU (player included) %.5f s per audio s\n", plain->processCpu);
    std::printf("  player at 20 ms latency: %.1f s of audio\n", low->audioSeconds);
    std::printf("    capture thread CPU %.5f s per audio s, whole process %.5f\n", low->captureCpu, low->processCpu);
    std::printf("    click written -> chunk callback: %s   (target p99 < %.0f ms: %s)\n", qPrintable(spread(low->callbackMs)),
                kCallbackP99TargetMs, verdict(callbackMet));
    std::printf("  capture to the wire (player at 20 ms latency): %.1f s of audio\n", wire->audioSeconds);
    std::printf("    click written -> chunk callback: %s\n", qPrintable(spread(wire->callbackMs)));
    std::printf("    click written -> its bytes at the speech service: %s   (target p99 < %.0f ms: %s)\n",
                qPrintable(spread(wire->wireMs)), kWireP99TargetMs, verdict(wireMet));
    if (!measured) {
        std::printf("audio capture: FAILED, a case measured less than asked for or no clicks\n");
        return 2;
    }
    return cpuMet && callbackMet && wireMet ? 0 : 1;
}
