#pragma once

#include <QByteArray>
#include <QMutex>

#include <deque>
#include <functional>
#include <memory>

// Audio pushed by the capture side: 16 kHz, 16-bit signed little-endian mono PCM. write() and
// close() may be called from any thread; writes after close() are dropped. One reader (the
// recognizer's connection) watches readerWakeFd(): it becomes readable when audio starts waiting
// and at close, and the reader then takes all that waits, so each chunk goes out as soon as it
// is written. The writer signals the descriptor after letting go of the stream's lock, so the
// reader it wakes never finds the lock still held.
// A reader that can send on any thread may also offer to take chunks directly: while nothing
// waits in the stream, write() hands each chunk to it on the writing thread, and only what it
// refuses waits for the reader's wake-up.
class PushAudioInputStream {
public:
    // Bytes one audio message carries at most (100 ms of audio, as the service's own SDK sends):
    // larger writes are cut, and chunks that piled up while nothing read (a reconnection) are
    // joined up to this size.
    static constexpr qsizetype kMaxMessageBytes = 3200;
    // What the stream keeps while nothing reads it (60 s of audio); older audio is dropped.
    static constexpr qsizetype kMaxBufferedBytes = 16000 * 2 * 60;

    static std::shared_ptr<PushAudioInputStream> create();
    ~PushAudioInputStream();
    PushAudioInputStream(const PushAudioInputStream &) = delete;
    PushAudioInputStream &operator=(const PushAudioInputStream &) = delete;

    // Takes a chunk on the writing thread, or refuses it (false) to leave it waiting.
    using DirectReader = std::function<bool(const QByteArray &chunk)>;

    void write(const QByteArray &data);
    void write(const char *data, qsizetype size) { write(QByteArray(data, size)); }
    void close();
    bool isClosed() const;

    // --- the reading side (the recognizer's connection) ---
    // A descriptor that polls readable while a wake-up is owed (an eventfd); it lives as long
    // as the stream.
    int readerWakeFd() const { return m_wakeFd; }
    // Offers later chunks to reader first (an empty one: no longer). Returns once a call to the
    // previous reader that is under way has ended, so that reader is not called after this.
    void setDirectReader(DirectReader reader);
    // Clears the wake-up. Call it before taking: a write that wakes after it is then either
    // taken or wakes the reader again.
    void acknowledgeWake();
    qsizetype pendingBytes() const;
    // Closed, and nothing waits: nothing more can come.
    bool isDrained() const;
    // The next message's payload: the oldest chunk as written (shared, not copied) when it is
    // alone or the next one would not fit beside it, else the waiting chunks joined up to max
    // bytes; a chunk larger than max is cut. Empty when nothing waits.
    QByteArray take(qsizetype max = kMaxMessageBytes);

private:
    PushAudioInputStream();
    void wakeReader();

    const int m_wakeFd;
    QMutex m_directMutex; // held while the direct reader runs
    DirectReader m_direct;
    mutable QMutex m_mutex;
    std::deque<QByteArray> m_chunks;
    qsizetype m_pending = 0;
    bool m_closed = false;
};
