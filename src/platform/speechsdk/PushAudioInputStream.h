#pragma once

#include <QByteArray>
#include <QMutex>

#include <deque>
#include <functional>
#include <memory>

// Audio pushed by the capture side: 16 kHz, 16-bit signed little-endian mono PCM. write() and
// close() may be called from any thread; writes after close() are dropped. The recognizer
// reading the stream is woken when a batch is ready, when audio starts waiting, and at close.
class PushAudioInputStream {
public:
    // Bytes one audio message carries at most (100 ms of audio).
    static constexpr qsizetype kBatchBytes = 3200;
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
    // Monotonic time (ms, QDeadlineTimer's clock) at which the oldest waiting byte was
    // written; -1 when nothing waits.
    qint64 oldestPendingAt() const;
    // Up to max bytes from the front.
    QByteArray take(qsizetype max);

private:
    PushAudioInputStream() = default;

    struct Chunk {
        QByteArray data;
        qint64 writtenAt;
    };
    mutable QMutex m_mutex;
    std::deque<Chunk> m_chunks;
    qsizetype m_pending = 0;
    bool m_closed = false;
    std::function<void()> m_wake;
};
