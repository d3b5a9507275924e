#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/audio/AudioStatus.h"

class PulseConnection;
struct pa_stream;

// One record stream of signed 16-bit little-endian PCM on a connection of its own, so that its
// data arrives on its own capture thread. Mono is recorded in the source's own channels and
// averaged here: the servers mix channels into one differently (PulseAudio averages, PipeWire
// adds at -3 dB each, 3 dB louder for a sound alike on both, clipping at full scale), and this
// keeps the level the same on both. open() leaves the stream paused (data is dropped);
// resume() hands data on from then on; after close() returns no handler of this stream runs.
// open/resume/close are for one controlling thread (the main thread).
class PulseRecordStream {
public:
    // Raw bytes as the server hands them over (any length); capture thread.
    using DataHandler = std::function<void(const char *data, size_t length)>;
    // The server ended the stream after it had opened (device removed, server gone); capture
    // thread, at most once per open.
    using LossHandler = std::function<void(const AudioStatus &reason)>;

    struct Format {
        int sampleRate = 16000;
        int channels = 1;
        // How much audio the server gathers before handing it over, asked for as
        // `parec --latency-msec` does: a fragment of this duration in the stream's own format,
        // with the latency adjusted to it. 20 ms keeps capture on the server's own cadence on
        // PipeWire (its graph cycle) and wakes PulseAudio no more often than the recorders' chunks.
        int fragmentMs = 20;
    };

    enum class Step { None, Connect, Create, Start };
    struct Opened {
        Step failedStep = Step::None;
        AudioStatus status;       // why the step failed
        AudioStatus deviceStatus; // not ok when the asked device was not found (default input used)
        QString source;           // the source recorded; empty for the default input
        bool ok() const { return failedStep == Step::None; }
    };

    PulseRecordStream(DataHandler onData, LossHandler onLoss);
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream &) = delete;
    PulseRecordStream &operator=(const PulseRecordStream &) = delete;

    // device: a source name, or a sink name (its monitor is recorded), or empty for the
    // default input (the stream then follows the default). A named device is held: if it
    // disappears the stream ends instead of moving to another input.
    Opened open(const QString &device, const Format &format, int timeoutMs);
    void resume() { delivering_ = true; }
    void close();
    bool isOpen() const { return stream_ != nullptr; }

private:
    Step connectStream(const QString &sourceName, const Format &format, int timeoutMs, AudioStatus &status);
    static void onState(pa_stream *s, void *self);
    static void onRead(pa_stream *s, size_t nbytes, void *self);
    // Hands data on, averaged into one channel when the stream has more than the caller asked for.
    void deliver(const char *data, size_t length);

    DataHandler onData_;
    LossHandler onLoss_;
    std::unique_ptr<PulseConnection> connection_;
    pa_stream *stream_ = nullptr;
    bool running_ = false; // set once ready; a later failure is a loss (event thread, under the lock)
    QByteArray silence_;
    QByteArray mixed_;      // capture thread
    int streamChannels_ = 1; // as recorded
    int wantedChannels_ = 1; // as handed on
    std::atomic<bool> delivering_{false};
};
