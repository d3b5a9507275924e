// Audio through the recorder, in three rounds (--rounds) of two cases, each over the seconds
// asked for (60 unless a number is given) and counted from the first click heard: a tone with a
// click about every half second (jittered by up to 20 ms, so that where a click falls in a
// chunk or a message varies) is played into a null output made for the run, and the
// NlsVoiceRecorder records its monitor.
//  1. The player at the server's default latency, as applications play: CPU seconds of the
//     capture thread (and of the whole process) per second of audio, once with the recorder
//     handing each piece on as the server hands it over (as the cloud speech engines take it),
//     once in whole 640-byte chunks (as the other engines take it), in turn.
//  2. Capture to the wire beside parec, the recorder handing pieces on as captured (--chunks:
//     in whole chunks, as before the cloud engines took pieces): the player at about 20 ms
//     latency, so that a click
//     reaches the output about when it is written; all the recorder hands on is pushed to a
//     speech recognizer streaming to the stand-in speech service on 127.0.0.1, while
//     `parec --latency-msec=20` records the same monitor in the same format at the same time.
//     The delays from writing a click to the recorder's callback that carries it, to the arrival
//     at the service of the audio message that carries it, and to parec's output of it; the
//     service's against parec's; the audio messages the service received per audio second.
// Uses the sound server named by PULSE_SERVER; changes no default device.
//   bench_audio_capture [seconds] [--rounds R] [--chunks]
// Exits 1 when a target is missed, 2 when a case measured nothing.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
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
#include <random>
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
constexpr int kClickJitterFrames = kRate / 50; // up to one 20 ms chunk later
constexpr int kClickFrames = 160;              // 10 ms
constexpr int kLoudPeak = 8000;
constexpr double kCaptureCpuTarget = 0.015; // CPU s per audio s, capture thread
constexpr double kCallbackP99TargetMs = 60; // PipeWire's graph runs in cycles of 21 ms (1024 frames at 48 kHz)
constexpr double kWireMedianToParec = 1.5;   // click -> service against click -> parec's output
constexpr double kWireP99ToParec = 2.0;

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
    qint64 nextClick = 0;
    qint64 clickStart = 0;
    std::minstd_rand jitter{20261218};
    std::mutex mutex;
    std::vector<qint64> clickWrittenNs;

    static void onWrite(pa_stream *s, size_t nbytes, void *self)
    {
        auto *me = static_cast<ClickPlayer *>(self);
        std::vector<char> buf(nbytes - nbytes % 2);
        for (size_t i = 0; i < buf.size() / 2; ++i, ++me->frame) {
            if (me->frame == me->nextClick) {
                std::lock_guard lock(me->mutex);
                me->clickWrittenNs.push_back(me->clock->nsecsElapsed());
                me->clickStart = me->frame;
                me->nextClick += kClickEveryFrames + qint64(me->jitter() % kClickJitterFrames);
            }
            const double amplitude = me->frame - me->clickStart < kClickFrames ? 0.8 : 0.01;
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

// The recorder's side: audio counted from the first click heard (the null output starts on a
// long block), the capture thread's CPU over it, clicks, and the push to the speech layer.
struct Probe : NlsVoiceRecorderDelegate {
    QElapsedTimer *clock = nullptr;
    std::shared_ptr<PushAudioInputStream> stream; // capture to the wire only
    std::mutex mutex;
    ClickDetector clicks;
    std::atomic<qint64> bytes{0}; // since the first click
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
        bytes += chunk.size();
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
    double messagesPerSecond = 0; // audio messages at the service
    std::vector<double> callbackMs, wireMs, parecMs;
};

// Pairs each click heard with the latest click written before it; the first click heard only
// marks the start of counting.
std::vector<double> delays(const std::vector<qint64> &written, const std::vector<qint64> &heard)
{
    std::vector<double> out;
    for (size_t i = 1; i < heard.size(); ++i) {
        auto it = std::upper_bound(written.begin(), written.end(), heard[i]);
        if (it != written.begin())
            out.push_back(double(heard[i] - *std::prev(it)) / 1e6);
    }
    return out;
}

enum class Phase { DefaultLatency, ToTheWire };

std::optional<Figures> run(const QString &sink, Phase phase, int seconds, AudioDelivery delivery)
{
    QElapsedTimer clock;
    clock.start();
    Probe probe;
    probe.clock = &clock;

    // Capture to the wire: a recognizer streaming to the stand-in, which notes each click's
    // arrival, and parec on the same monitor, whose output is read as it comes.
    std::unique_ptr<FakeSpeechService> service;
    std::shared_ptr<SpeechRecognizer> recognizer;
    ClickDetector arrived, parecHeard;
    long messages = 0; // audio messages since the first click arrived
    QProcess parec;
    if (phase == Phase::ToTheWire) {
        service = std::make_unique<FakeSpeechService>();
        service->useForSpeech();
        service->setOnMessage([&](const FakeSpeechService::Message &m) {
            if (m.isAudio() && m.contentType.isEmpty()) {
                arrived.add(m.body, clock.nsecsElapsed());
                messages += arrived.heardNs.empty() ? 0 : 1;
            }
            service->clearMessages();
        });
        probe.stream = PushAudioInputStream::create();
        auto config = SpeechConfig::fromAuthorizationToken("bench-token", "westeurope");
        config->setSpeechRecognitionLanguage("en-US");
        recognizer = SpeechRecognizer::fromConfig(config, AudioConfig::fromStreamInput(probe.stream));
        recognizer->startContinuousRecognition();
        QObject::connect(&parec, &QProcess::readyReadStandardOutput, [&] {
            parecHeard.add(parec.readAllStandardOutput(), clock.nsecsElapsed());
        });
        parec.start("parec", {"--latency-msec=20", "-d", sink + ".monitor", "--raw", "--format=s16le",
                              "--rate=" + QString::number(kRate), "--channels=1"});
        if (!parec.waitForStarted()) {
            std::fprintf(stderr, "bench: could not start parec\n");
            return std::nullopt;
        }
    }

    NlsVoiceRecorder recorder;
    recorder.setDelegate(&probe);
    recorder.setDeviceUID(sink);
    recorder.setDelivery(delivery);
    recorder.start();
    ClickPlayer player;
    player.clock = &clock;
    if (!recorder.isStarted() || !player.start(sink, phase == Phase::ToTheWire)) {
        std::fprintf(stderr, "bench: could not start\n");
        return std::nullopt;
    }
    // Every second asked for, counted from the first click heard; 30 s more at most. The event
    // loop waits on its own, so that the stand-in and parec's output are noted as they come.
    QElapsedTimer limit;
    limit.start();
    double cpuBefore = -1;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (cpuBefore < 0 && probe.bytes > 0)
            cpuBefore = processCpuSeconds();
        if (probe.bytes >= qint64(seconds) * kRate * 2 || limit.elapsed() > (seconds + 30) * 1000)
            loop.quit();
    });
    check.start(100);
    loop.exec();
    check.stop();
    const qint64 bytes = probe.bytes;
    const double processCpu = cpuBefore < 0 ? 0 : processCpuSeconds() - cpuBefore;
    if (phase == Phase::ToTheWire) {
        // Until the last audio is on the wire and out of parec.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        parec.kill();
        parec.waitForFinished();
    }
    recorder.stop(false);
    player.stop();
    if (recognizer)
        recognizer->stopContinuousRecognition();

    Figures f;
    f.audioSeconds = double(bytes) / (kRate * 2);
    if (f.audioSeconds <= 0)
        return f;
    f.captureCpu = (probe.lastCpu - probe.firstCpu) / f.audioSeconds;
    f.processCpu = processCpu / f.audioSeconds;
    f.messagesPerSecond = double(messages) / f.audioSeconds;
    std::lock_guard a(player.mutex), b(probe.mutex);
    f.callbackMs = delays(player.clickWrittenNs, probe.clicks.heardNs);
    f.wireMs = delays(player.clickWrittenNs, arrived.heardNs);
    f.parecMs = delays(player.clickWrittenNs, parecHeard.heardNs);
    return f;
}

QString spread(const std::vector<double> &ms)
{
    return QString::asprintf("median %5.1f ms, p99 %5.1f ms over %zu clicks", percentile(ms, 0.5),
                             percentile(ms, 0.99), ms.size());
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

void append(std::vector<double> &to, const std::vector<double> &from)
{
    to.insert(to.end(), from.begin(), from.end());
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60, rounds = 3;
    AudioDelivery delivery = AudioDelivery::asCaptured;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--rounds" && i + 1 < args.size())
            rounds = std::max(1, args[++i].toInt());
        else if (args[i] == "--chunks")
            delivery = AudioDelivery::wholeChunks;
        else
            seconds = std::max(5, args[i].toInt());
    }
    PulseAudioSystem system;
    const QString sink = QStringLiteral("velqo_bench");
    const AudioResult<uint32_t> module = system.loadModule(
        QStringLiteral("module-null-sink"),
        ModuleArguments::pair(QStringLiteral("sink_name"), sink) + QStringLiteral(" rate=48000 channels=2"));
    if (!module) {
        std::printf("audio capture: FAILED, %s\n", qPrintable(module.status.description));
        return 2;
    }
    std::printf("audio capture on %s, %d s asked for in each case, %d rounds, to the wire in %s\n",
                qPrintable(qEnvironmentVariable("PULSE_SERVER")), seconds, rounds,
                delivery == AudioDelivery::asCaptured ? "pieces as captured" : "whole 640-byte chunks");
    // The CPU case for each delivery, by index: 0 pieces as captured, 1 whole chunks.
    const AudioDelivery deliveries[2] = {AudioDelivery::asCaptured, AudioDelivery::wholeChunks};
    const char *deliveryNames[2] = {"pieces as captured", "whole chunks      "};
    bool measured = true;
    Figures all;
    std::vector<double> cpu[2], processCpu[2], messages;
    for (int round = 1; round <= rounds && measured; ++round) {
        // Each delivery goes first in every other round.
        std::optional<Figures> plain[2];
        for (int k = 0; k < 2 && measured; ++k) {
            const int d = (k + round + 1) % 2;
            plain[d] = run(sink, Phase::DefaultLatency, seconds, deliveries[d]);
            measured = plain[d] && plain[d]->audioSeconds >= seconds;
        }
        const std::optional<Figures> wire =
            measured ? run(sink, Phase::ToTheWire, seconds, delivery) : std::nullopt;
        if (!wire) {
            measured = false;
            break;
        }
        measured = wire->audioSeconds >= seconds && !wire->wireMs.empty() && !wire->parecMs.empty();
        std::printf("  round %d\n", round);
        std::printf("    player at the default latency, capture thread CPU per audio s (whole process):\n");
        for (int d = 0; d < 2; ++d) {
            std::printf("      %s  %.5f s (%.5f)\n", deliveryNames[d], plain[d]->captureCpu, plain[d]->processCpu);
            cpu[d].push_back(plain[d]->captureCpu);
            processCpu[d].push_back(plain[d]->processCpu);
        }
        std::printf("    player at 20 ms latency, click written ->\n");
        std::printf("      recorder callback           %s\n", qPrintable(spread(wire->callbackMs)));
        std::printf("      its bytes at the service    %s\n", qPrintable(spread(wire->wireMs)));
        std::printf("      parec --latency-msec=20     %s\n", qPrintable(spread(wire->parecMs)));
        std::printf("      service / parec             median %.2fx, p99 %.2fx\n",
                    percentile(wire->wireMs, 0.5) / percentile(wire->parecMs, 0.5),
                    percentile(wire->wireMs, 0.99) / percentile(wire->parecMs, 0.99));
        std::printf("      audio messages at the service  %.1f per audio s\n", wire->messagesPerSecond);
        std::fflush(stdout);
        messages.push_back(wire->messagesPerSecond);
        append(all.callbackMs, wire->callbackMs);
        append(all.wireMs, wire->wireMs);
        append(all.parecMs, wire->parecMs);
    }
    system.unloadModule(*module);
    if (!measured) {
        std::printf("audio capture: FAILED, a case measured less than asked for or no clicks\n");
        return 2;
    }

    const double medianRatio = percentile(all.wireMs, 0.5) / percentile(all.parecMs, 0.5);
    const double p99Ratio = percentile(all.wireMs, 0.99) / percentile(all.parecMs, 0.99);
    const bool cpuMet =
        percentile(cpu[0], 0.5) < kCaptureCpuTarget && percentile(cpu[1], 0.5) < kCaptureCpuTarget;
    const bool callbackMet = percentile(all.callbackMs, 0.99) < kCallbackP99TargetMs;
    const bool wireMet = medianRatio <= kWireMedianToParec && p99Ratio <= kWireP99ToParec;
    std::printf("  all rounds\n");
    std::printf("    capture thread CPU at the default latency per audio s, median of rounds (whole process)\n");
    for (int d = 0; d < 2; ++d)
        std::printf("      %s  %.5f s (%.5f)\n", deliveryNames[d], percentile(cpu[d], 0.5),
                    percentile(processCpu[d], 0.5));
    std::printf("      (target < %.3f for each: %s)\n", kCaptureCpuTarget, verdict(cpuMet));
    std::printf("    click written -> recorder callback         %s   (target p99 < %.0f ms: %s)\n",
                qPrintable(spread(all.callbackMs)), kCallbackP99TargetMs, verdict(callbackMet));
    std::printf("    click written -> its bytes at the service  %s\n", qPrintable(spread(all.wireMs)));
    std::printf("    click written -> parec --latency-msec=20    %s\n", qPrintable(spread(all.parecMs)));
    std::printf("    service / parec: median %.2fx, p99 %.2fx   (target median <= %.1fx, p99 <= %.1fx: %s)\n",
                medianRatio, p99Ratio, kWireMedianToParec, kWireP99ToParec, verdict(wireMet));
    std::printf("    audio messages at the service %.1f per audio s (median of rounds)\n",
                percentile(messages, 0.5));
    return cpuMet && callbackMet && wireMet ? 0 : 1;
}
