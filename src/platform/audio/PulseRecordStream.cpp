/*
 * Records a source, or a sink's monitor, over a connection this object owns. open() connects,
 * resolves the device and its channel count, then connectStream() creates the stream and waits for
 * it to become ready; a failure tears everything down and names the step. Afterwards the event
 * thread runs onRead(), which passes fragments through deliver() to the data handler once resume()
 * was called, and onState(), which reports a loss. close() detaches both callbacks under the
 * connection's lock before it destroys the connection.
 */
#include "platform/audio/PulseRecordStream.h"

#include <QtEndian>

#include <algorithm>

#include "platform/audio/PulseConnection.h"
#include "platform/audio/PulseIntrospect.h"

PulseRecordStream::PulseRecordStream(DataHandler onData, LossHandler onLoss)
    : onData_(std::move(onData))
    , onLoss_(std::move(onLoss)) {}

PulseRecordStream::~PulseRecordStream() {
    close();
}

PulseRecordStream::Opened PulseRecordStream::open(const QString &device, const Format &format,
                                                  int timeoutMs) {
    close();
    Opened result;
    connection_ = std::make_unique<PulseConnection>(QStringLiteral("velqo-capture"));
    result.status = connection_->connect(timeoutMs);
    if (!result.status.ok()) {
        result.failedStep = Step::Connect;
        connection_.reset();
        return result;
    }

    int sourceChannels = 0;
    if (!device.isEmpty()) {
        // A name is tried as a source first, then as a sink. When neither exists, the source
        // lookup's error is kept and the default input is used.
        if (auto source = PulseIntrospect::sourceByName(*connection_, device)) {
            result.source = source->name;
            sourceChannels = source->channels;
        } else if (auto sink = PulseIntrospect::sinkByName(*connection_, device)) {
            result.source = sink->monitorSource;
            sourceChannels = sink->channels;
        } else {
            result.deviceStatus = source.status;
        }
    }
    // Only the channel count is looked up here: source stays empty so that the stream can follow
    // the default. If a lookup fails, the count stays 0 and the asked channel count is recorded.
    if (result.source.isEmpty()) {
        if (auto defaults = PulseIntrospect::defaults(*connection_)) {
            if (auto source = PulseIntrospect::sourceByName(*connection_, defaults->source))
                sourceChannels = source->channels;
        }
    }
    wantedChannels_ = format.channels;
    // Asked for mono, a stereo source is recorded with 2 channels and a 12-channel one with 8; an
    // unknown count (0) gives 1.
    streamChannels_ = format.channels == 1 && sourceChannels > 1 ? std::min(sourceChannels, 8) : format.channels;

    // connectStream() has released the lock when it returns, so close() can take it again.
    result.failedStep = connectStream(result.source, format, timeoutMs, result.status);
    if (!result.ok())
        close();
    return result;
}

PulseRecordStream::Step PulseRecordStream::connectStream(const QString &sourceName, const Format &format,
                                                         int timeoutMs, AudioStatus &status) {
    PulseConnection::Locker lock(*connection_);
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, uint32_t(format.sampleRate), uint8_t(streamChannels_)};
    stream_ = pa_stream_new(connection_->context(), "Velqo recording", &sampleFormat, nullptr);
    if (!stream_) {
        status = connection_->lastErrorLocked();
        return Step::Create;
    }
    pa_stream_set_state_callback(stream_, &PulseRecordStream::onState, this);
    pa_stream_set_read_callback(stream_, &PulseRecordStream::onRead, this);

    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    // Counted in the recorded channels: 20 ms at 16 kHz is 640 bytes in mono, 1280 in stereo.
    attr.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(format.fragmentMs) * PA_USEC_PER_MSEC, &sampleFormat));
    // Not started corked: a null sink sleeps up to its longest latency while no uncorked stream
    // asks for less, which would hold back the first data for seconds. Data before resume() is
    // dropped here instead.
    int flags = PA_STREAM_ADJUST_LATENCY;
    if (!sourceName.isEmpty())
        flags |= PA_STREAM_DONT_MOVE;
    const QByteArray source = sourceName.toUtf8();
    if (pa_stream_connect_record(stream_, source.isEmpty() ? nullptr : source.constData(), &attr,
                                 pa_stream_flags_t(flags)) != 0) {
        status = connection_->lastErrorLocked();
        return Step::Start;
    }
    const bool settled = connection_->waitLocked(
        [this] {
            const pa_stream_state_t s = pa_stream_get_state(stream_);
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
        },
        timeoutMs);
    // The state decides, not the wait's result, which only tells a server error from a timeout.
    if (pa_stream_get_state(stream_) != PA_STREAM_READY) {
        status = settled ? connection_->lastErrorLocked()
                         : AudioStatus::timedOut(QStringLiteral("Opening the recording"));
        return Step::Start;
    }
    running_ = true;
    return Step::None;
}

void PulseRecordStream::close() {
    if (connection_) {
        PulseConnection::Locker lock(*connection_);
        if (stream_) {
            // Detached before disconnecting, so that ending the stream on purpose is not reported
            // as a loss.
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        running_ = false;
    }
    delivering_ = false;
    // Stops the event thread: nothing of this stream runs after this line.
    connection_.reset();
}

void PulseRecordStream::onState(pa_stream *s, void *self) {
    auto *me = static_cast<PulseRecordStream *>(self);
    me->connection_->signal();
    // Before running_ is set, a failure is open()'s to return; clearing it keeps the loss to one
    // report.
    if (me->running_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(s))) {
        me->running_ = false;
        if (me->onLoss_)
            me->onLoss_(AudioStatus::fromPulse(pa_context_errno(pa_stream_get_context(s))));
    }
}

void PulseRecordStream::onRead(pa_stream *s, size_t, void *self) {
    auto *me = static_cast<PulseRecordStream *>(self);
    while (pa_stream_readable_size(s) > 0) {
        const void *data = nullptr;
        size_t length = 0;
        // Zero length means the buffer is empty, so there is nothing to drop; a hole has a length
        // but null data.
        if (pa_stream_peek(s, &data, &length) < 0 || length == 0)
            return;
        if (!me->delivering_) {
            // paused: not handed on
        } else if (data) {
            me->deliver(static_cast<const char *>(data), length);
        } else {
            // A hole (data the server lost): keep the timeline with silence.
            if (me->silence_.size() < qsizetype(length))
                me->silence_ = QByteArray(qsizetype(length), '\0');
            me->deliver(me->silence_.constData(), length);
        }
        // Needed for paused data too: without it the next peek would return the same fragment and
        // the loop would not end.
        pa_stream_drop(s);
    }
}

void PulseRecordStream::deliver(const char *data, size_t length) {
    if (streamChannels_ == wantedChannels_) {
        onData_(data, length);
        return;
    }
    // The server hands over whole frames.
    const size_t frameBytes = size_t(streamChannels_) * 2;
    const size_t frames = length / frameBytes;
    mixed_.resize(qsizetype(frames * 2));
    for (size_t f = 0; f < frames; ++f) {
        // Eight 16-bit samples fit easily in an int, and their average fits in 16 bits. Division
        // truncates toward zero: 1000 and -501 give 249.
        int sum = 0;
        for (int c = 0; c < streamChannels_; ++c)
            sum += qFromLittleEndian<qint16>(data + f * frameBytes + size_t(c) * 2);
        qToLittleEndian<qint16>(qint16(sum / streamChannels_), mixed_.data() + f * 2);
    }
    onData_(mixed_.constData(), frames * 2);
}
