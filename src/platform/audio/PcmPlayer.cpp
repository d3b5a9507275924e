/*
 * Opens a fresh server connection for each playback and lets its event thread pull the PCM out of
 * memory until none is left. The last write asks for a drain, and the end of that drain, or a
 * broken stream, is posted to the main thread, which tears everything down before reporting it.
 * Teardown also advances a generation number, so an end posted for an earlier playback is
 * recognised and dropped.
 */
#include "platform/audio/PcmPlayer.h"

#include "platform/audio/PulseConnection.h"
#include "platform/dispatch/MainQueue.h"

PcmPlayer::PcmPlayer(QObject *parent)
    : QObject(parent) {}

PcmPlayer::~PcmPlayer() {
    release();
}

AudioStatus PcmPlayer::play(const QByteArray &pcm, int sampleRate, int channels, const QString &sink) {
    release();
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, uint32_t(std::max(1, sampleRate)),
                              uint8_t(std::clamp(channels, 1, 8))};
    pcm_ = pcm;
    // Only whole frames can be written to a stream: 10 bytes of 16-bit stereo, at 4 bytes a frame,
    // become 8.
    pcm_.truncate(pcm_.size() - pcm_.size() % qsizetype(pa_frame_size(&sampleFormat)));
    bytesPerSecond_ = int(pa_bytes_per_second(&sampleFormat));
    written_ = 0;
    draining_ = false;
    endedAt_ = 0;

    connection_ = std::make_unique<PulseConnection>(QStringLiteral("velqo-playback"));
    AudioStatus st = connection_->connect();
    if (!st.ok()) {
        connection_.reset();
        return st;
    }
    {
        PulseConnection::Locker lock(*connection_);
        stream_ = pa_stream_new(connection_->context(), "Velqo playback", &sampleFormat, nullptr);
        if (!stream_)
            st = connection_->lastErrorLocked();
    }
    if (st.ok()) {
        PulseConnection::Locker lock(*connection_);
        // The callbacks are in place before the stream connects, so no state change is missed.
        pa_stream_set_state_callback(stream_, &PcmPlayer::onState, this);
        pa_stream_set_write_callback(stream_, &PcmPlayer::onWrite, this);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        // Aims at 100 ms of buffered sound, 3200 bytes for 16 kHz mono; the fields set to -1 are
        // left to the server.
        attr.tlength = uint32_t(pa_usec_to_bytes(100 * PA_USEC_PER_MSEC, &sampleFormat));
        attr.prebuf = attr.minreq = attr.fragsize = uint32_t(-1);
        const QByteArray device = sink.toUtf8();
        const auto flags = PA_STREAM_ADJUST_LATENCY;
        if (pa_stream_connect_playback(stream_, device.isEmpty() ? nullptr : device.constData(), &attr, flags,
                                       nullptr, nullptr) != 0) {
            st = connection_->lastErrorLocked();
        } else {
            const bool settled = connection_->waitLocked(
                [this] {
                    const pa_stream_state_t s = pa_stream_get_state(stream_);
                    return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
                },
                PulseConnection::kDefaultTimeoutMs);
            // The wait also counts as settled when the stream failed, so the state decides about
            // success and settled only picks the reason.
            if (pa_stream_get_state(stream_) != PA_STREAM_READY)
                st = settled ? connection_->lastErrorLocked()
                             : AudioStatus::timedOut(QStringLiteral("Opening the playback"));
        }
    }
    // The Locker is gone by here, as it must be: release() destroys the connection whose lock it
    // held.
    if (!st.ok()) {
        release();
        return st;
    }
    state_ = State::Playing;
    playedMs_ = 0;
    clock_.start();
    // onWrite() never drains an empty buffer, so its end has to be posted from here.
    if (pcm_.isEmpty()) // nothing to play: done at once
        finishFromEventThread(AudioStatus::success());
    return st;
}

void PcmPlayer::onWrite(pa_stream *s, size_t nbytes, void *self) {
    auto *me = static_cast<PcmPlayer *>(self);
    // Writes the smaller of what the server asks for and what is left: with 5000 bytes and
    // requests of 3200, the writes are 3200 and 1800, and the second one starts the drain.
    const qsizetype n = std::min(qsizetype(nbytes), me->pcm_.size() - me->written_);
    if (n > 0) {
        pa_stream_write(s, me->pcm_.constData() + me->written_, size_t(n), nullptr, 0, PA_SEEK_RELATIVE);
        me->written_ += n;
    }
    // Further requests may come while the drain is pending; draining_ keeps it to one. Dropping
    // the operation's reference does not cancel it.
    if (me->written_ == me->pcm_.size() && !me->draining_ && !me->pcm_.isEmpty()) {
        me->draining_ = true;
        if (pa_operation *op = pa_stream_drain(s, &PcmPlayer::onDrained, me))
            pa_operation_unref(op);
    }
}

void PcmPlayer::onDrained(pa_stream *, int success, void *self) {
    auto *me = static_cast<PcmPlayer *>(self);
    me->finishFromEventThread(success ? AudioStatus::success() : AudioStatus::fromPulse(PA_ERR_UNKNOWN));
}

void PcmPlayer::onState(pa_stream *s, void *self) {
    auto *me = static_cast<PcmPlayer *>(self);
    // Wakes play(), which may be waiting for the stream to open. If opening fails, the end posted
    // below is stale by the time it runs, because play() releases first.
    me->connection_->signal();
    const pa_stream_state_t st = pa_stream_get_state(s);
    if (st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED)
        me->finishFromEventThread(AudioStatus::fromPulse(pa_context_errno(pa_stream_get_context(s))));
}

// Hands the end of playback to the main thread; a later play() or stop() makes it stale.
void PcmPlayer::finishFromEventThread(const AudioStatus &status) {
    const unsigned generation = generation_;
    mainQueue().async(this, [this, generation, status] {
        if (generation != generation_ || state_ == State::Idle)
            return;
        // Read before release(), after which position() returns endedAt_ itself. A clean end
        // counts as the full duration, whatever the clock says.
        endedAt_ = status.ok() ? duration() : position();
        // Released before the callback, so onFinished may start the next playback.
        release();
        if (onFinished)
            onFinished(status);
    });
}

void PcmPlayer::stop() {
    if (state_ == State::Idle)
        return;
    endedAt_ = position();
    release();
}

void PcmPlayer::release() {
    // Outdates every end already posted, before anything is taken down.
    ++generation_;
    if (connection_) {
        PulseConnection::Locker lock(*connection_);
        if (stream_) {
            // Cleared under the lock, so no state or write callback can reach the player once the
            // lock is given up.
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }
    connection_.reset();
    state_ = State::Idle;
}

void PcmPlayer::setCorked(bool corked) {
    if (!stream_)
        return;
    PulseConnection::Locker lock(*connection_);
    connection_->finishLocked(
        pa_stream_cork(stream_, corked ? 1 : 0, &PulseConnection::onStreamSuccess, connection_.get()),
        QStringLiteral("Pausing the playback"));
}

void PcmPlayer::pause() {
    if (state_ != State::Playing)
        return;
    setCorked(true);
    // Banks the stretch just played and stops the clock, so the pause adds nothing: 1200 ms, a
    // pause, then 300 ms give a position of 1.5 s.
    playedMs_ += clock_.elapsed();
    clock_.invalidate();
    state_ = State::Paused;
}

void PcmPlayer::resume() {
    if (state_ != State::Paused)
        return;
    setCorked(false);
    clock_.start();
    state_ = State::Playing;
}

double PcmPlayer::duration() const {
    // Zero until the first play() has set the byte rate; 32000 bytes at 32000 bytes a second last
    // 1 s.
    return bytesPerSecond_ > 0 ? double(pcm_.size()) / bytesPerSecond_ : 0;
}

double PcmPlayer::position() const {
    if (state_ == State::Idle)
        return endedAt_;
    const qint64 ms = playedMs_ + (clock_.isValid() ? clock_.elapsed() : 0);
    // The clock runs on while the last sound drains, hence the cap.
    return std::min(duration(), double(ms) / 1000.0);
}
