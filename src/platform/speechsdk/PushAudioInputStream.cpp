#include "platform/speechsdk/PushAudioInputStream.h"

#include <QDeadlineTimer>

static qint64 nowMs() {
    return QDeadlineTimer::current().deadline();
}

std::shared_ptr<PushAudioInputStream> PushAudioInputStream::create() {
    return std::shared_ptr<PushAudioInputStream>(new PushAudioInputStream);
}

void PushAudioInputStream::write(const QByteArray &data) {
    if (data.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    if (m_closed)
        return;
    const qsizetype before = m_pending;
    m_chunks.push_back({data, nowMs()});
    m_pending += data.size();
    while (m_pending > kMaxBufferedBytes && !m_chunks.empty()) {
        m_pending -= m_chunks.front().data.size();
        m_chunks.pop_front();
    }
    // Wake the reader when audio starts waiting (it arms its hold timer) and when a full
    // batch is ready; chunks in between only add to the batch.
    const bool startsWaiting = before == 0;
    const bool batchReady = before < kBatchBytes && m_pending >= kBatchBytes;
    if ((startsWaiting || batchReady) && m_wake)
        m_wake();
}

void PushAudioInputStream::close() {
    QMutexLocker lock(&m_mutex);
    if (m_closed)
        return;
    m_closed = true;
    if (m_wake)
        m_wake();
}

bool PushAudioInputStream::isClosed() const {
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

void PushAudioInputStream::setReader(std::function<void()> wake) {
    QMutexLocker lock(&m_mutex);
    m_wake = std::move(wake);
}

void PushAudioInputStream::clearReader() {
    QMutexLocker lock(&m_mutex);
    m_wake = nullptr;
}

qsizetype PushAudioInputStream::pendingBytes() const {
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

qint64 PushAudioInputStream::oldestPendingAt() const {
    QMutexLocker lock(&m_mutex);
    return m_chunks.empty() ? -1 : m_chunks.front().writtenAt;
}

QByteArray PushAudioInputStream::take(qsizetype max) {
    QMutexLocker lock(&m_mutex);
    QByteArray out;
    out.reserve(std::min(max, m_pending));
    while (!m_chunks.empty() && out.size() < max) {
        Chunk &front = m_chunks.front();
        const qsizetype room = max - out.size();
        if (front.data.size() <= room) {
            out.append(front.data);
            m_chunks.pop_front();
        } else {
            out.append(front.data.left(room));
            front.data.remove(0, room);
        }
    }
    m_pending -= out.size();
    return out;
}
