#pragma once

#include <QByteArray>
#include <QMutex>

#include <deque>
#include <functional>
#include <memory>

// Audio pushed by the capture side: 16 kHz, 16-bit signed little-endian mono PCM. write() and
// close() may be called from any thread; writes after close() are dropped. The recognizer
// reading the stream is woken when audio starts waiting (it then takes all that waits) and at
// close, so each chunk goes out as soon as it is written.
class PushAudioInputStream {
public:
    // Bytes one audio message carries at most (100 ms of audio, as the service's own SDK sends):
    // larger writes are cut, and chunks that piled up while nothing read (a reconnection) are
    // joined up to this size.
    static constexpr qsizetype kMaxMessageBytes = 3200;
    // What the stream keeps while nothing reads it (60 s of audio); older audio is dropped.
    static constexpr qsizetype kMaxBufferedBytes = 16000 * 2 * 60;

    static std::shared_ptr<PushAudioInputStream> create();

    void write(const QByteArray &data);
    void write(const char *data, qsizetype size) { write(QByteArray(data, size)); }
    void close();
    bool isClosed() const;

    // --- the reading side (the recognizer's connection) ---
    // wake is called with the stream's lock held: it must only post work elsewhere.
    void setReader(std::function<void()> wake);
    void clearReader();
    qsizetype pendingBytes() const;
    // The next message's payload: the oldest chunk as written (shared, not copied) when it is
    // alone or the next one would not fit beside it, else the waiting chunks joined up to max
    // bytes; a chunk larger than max is cut. Empty when nothing waits.
    QByteArray take(qsizetype max = kMaxMessageBytes);

private:
    PushAudioInputStream() = default;

    mutable QMutex m_mutex;
    std::deque<QByteArray> m_chunks;
    qsizetype m_pending = 0;
    bool m_closed = false;
    std::function<void()> m_wake;
};
