/*
 * A byte queue between a thread that writes audio and a reader that waits on an eventfd. write
 * first offers a chunk to the direct reader, if one is set and nothing is queued, and otherwise
 * queues it and wakes the reader. m_mutex guards the queue and the closed flag, m_directMutex the
 * direct reader; where both are needed, m_directMutex is locked first.
 */
#include "platform/speechsdk/PushAudioInputStream.h"

#include <sys/eventfd.h>
#include <unistd.h>

std::shared_ptr<PushAudioInputStream> PushAudioInputStream::create() {
    return std::shared_ptr<PushAudioInputStream>(new PushAudioInputStream);
}

PushAudioInputStream::PushAudioInputStream()
    : m_wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
}

PushAudioInputStream::~PushAudioInputStream() {
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void PushAudioInputStream::write(const QByteArray &data) {
    if (data.isEmpty())
        return;
    {
        // Held while m_direct runs, so setDirectReader returns only after a call in progress has
        // ended and the old reader is no longer used.
        QMutexLocker direct(&m_directMutex);
        if (m_direct) {
            bool empty;
            {
                QMutexLocker lock(&m_mutex);
                if (m_closed)
                    return;
                empty = m_pending == 0;
            }
            // Only while nothing waits: a chunk taken here must not overtake one that waits.
            if (empty && m_direct(data))
                return;
        }
    }
    bool startsWaiting = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        startsWaiting = m_pending == 0;
        m_chunks.push_back(data);
        m_pending += data.size();
        // Over the limit the oldest audio goes first; a lone chunk larger than the limit is
        // dropped as well.
        while (m_pending > kMaxBufferedBytes && !m_chunks.empty()) {
            m_pending -= m_chunks.front().size();
            m_chunks.pop_front();
        }
    }
    // The reader takes everything that waits each time it is woken, so only the first chunk
    // after it emptied the stream needs to wake it.
    if (startsWaiting)
        wakeReader();
}

void PushAudioInputStream::setDirectReader(DirectReader reader) {
    QMutexLocker direct(&m_directMutex);
    m_direct = std::move(reader);
}

void PushAudioInputStream::close() {
    {
        QMutexLocker lock(&m_mutex);
        if (m_closed)
            return;
        // Chunks already queued can still be taken; only new writes are refused.
        m_closed = true;
    }
    wakeReader();
}

bool PushAudioInputStream::isClosed() const {
    QMutexLocker lock(&m_mutex);
    return m_closed;
}

void PushAudioInputStream::wakeReader() {
    if (m_wakeFd >= 0)
        eventfd_write(m_wakeFd, 1);
}

void PushAudioInputStream::acknowledgeWake() {
    eventfd_t ignored = 0;
    // One read resets the counter, however many wakes it holds. The reader must do this before it
    // takes the data: done afterwards, it could swallow the wake of a chunk that has just arrived.
    if (m_wakeFd >= 0)
        eventfd_read(m_wakeFd, &ignored);
}

qsizetype PushAudioInputStream::pendingBytes() const {
    QMutexLocker lock(&m_mutex);
    return m_pending;
}

bool PushAudioInputStream::isDrained() const {
    QMutexLocker lock(&m_mutex);
    return m_closed && m_pending == 0;
}

QByteArray PushAudioInputStream::take(qsizetype max) {
    QMutexLocker lock(&m_mutex);
    if (m_chunks.empty() || max <= 0)
        return {};
    const qsizetype first = m_chunks.front().size();
    // Hands over the front chunk without copying when the next would not fit whole beside it: with
    // max 100 and chunks of 60 and 50, the result is 60 bytes.
    if (first <= max && (m_chunks.size() == 1 || first + m_chunks[1].size() > max)) {
        QByteArray out = std::move(m_chunks.front());
        m_chunks.pop_front();
        m_pending -= out.size();
        return out;
    }
    QByteArray out;
    out.reserve(std::min(max, m_pending));
    // With max 100 and chunks of 30, 50 and 40, this joins 30 + 50 + 20 and leaves 20 bytes of the
    // last at the front.
    while (!m_chunks.empty() && out.size() < max) {
        QByteArray &front = m_chunks.front();
        const qsizetype room = max - out.size();
        if (front.size() <= room) {
            out.append(front);
            m_chunks.pop_front();
        } else {
            out.append(front.constData(), room);
            front.remove(0, room);
        }
    }
    m_pending -= out.size();
    return out;
}
