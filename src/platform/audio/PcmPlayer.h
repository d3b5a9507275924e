#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "platform/audio/AudioStatus.h"

class PulseConnection;
struct pa_stream;

// Plays a buffer of signed 16-bit little-endian PCM to the default output (or a named one):
// speech synthesis and recordings. Main thread; the sound is fed from the player's own thread.
class PcmPlayer : public QObject {
public:
    explicit PcmPlayer(QObject *parent = nullptr);
    ~PcmPlayer() override;

    // Starts playing from the beginning, replacing any earlier playback. Fails at once (with
    // the reason) when the server or the output cannot be reached.
    AudioStatus play(const QByteArray &pcm, int sampleRate, int channels, const QString &sink = {});
    // Ends playback; onFinished is not called.
    void stop();
    void pause();
    void resume();

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds of the whole buffer, and of what has been heard so far.
    double duration() const;
    double position() const;

    // Main thread: the buffer was played to its end (ok) or playback broke off (the reason).
    std::function<void(const AudioStatus &)> onFinished;

private:
    enum class State { Idle, Playing, Paused };

    static void onWrite(pa_stream *s, size_t nbytes, void *self);
    static void onState(pa_stream *s, void *self);
    static void onDrained(pa_stream *s, int success, void *self);
    void finishFromEventThread(const AudioStatus &status);
    void release();
    void setCorked(bool corked);

    std::unique_ptr<PulseConnection> connection_;
    pa_stream *stream_ = nullptr;
    QByteArray pcm_;
    qsizetype written_ = 0; // event thread, under the lock
    bool draining_ = false;
    int bytesPerSecond_ = 0;
    double endedAt_ = 0; // position kept after stop or end
    // Time spent playing, pauses left out: the buffer is fed from memory and never runs dry,
    // so playing time is the position (ahead of the ear by the server's short buffer).
    qint64 playedMs_ = 0;
    QElapsedTimer clock_;
    std::atomic<unsigned> generation_{0}; // read by the event thread
    State state_ = State::Idle;
};
