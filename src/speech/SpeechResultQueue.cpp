/*
 * Carries results from the pushing threads to one callback on the main thread, merging and pacing
 * partials on the way. push() stores a result under the mutex and posts handOn() unless one is
 * already on its way; handOn() takes the whole list and delivers it. m_handOnQueued links the two
 * and changes only under the mutex.
 */
#include "speech/SpeechResultQueue.h"

#include "platform/dispatch/MainQueue.h"

std::shared_ptr<SpeechResultQueue> SpeechResultQueue::create(Deliver deliver) {
    return std::shared_ptr<SpeechResultQueue>(new SpeechResultQueue(std::move(deliver)));
}

SpeechResultQueue::SpeechResultQueue(Deliver deliver)
    : m_deliver(std::move(deliver)) {}

void SpeechResultQueue::push(const Result &result) {
    int delayMs = 0;
    {
        QMutexLocker lock(&m_mutex);
        // Only neighbouring partials merge, so a final keeps its place: P1, P2, F1, P3 waits as
        // P2, F1, P3.
        if (!result.isFinal && !m_waiting.isEmpty() && !m_waiting.last().isFinal)
            m_waiting.last() = result; // the row would show the newer text at once
        else
            m_waiting << result;
        m_mostWaiting = std::max(m_mostWaiting, m_waiting.size());
        // The hand-on already queued takes this result too.
        if (m_handOnQueued)
            return;
        m_handOnQueued = true;
        // The timer is invalid until a partial has ended a batch, so the first one goes without
        // delay. With 20 ms elapsed since then, the next waits 50 - 20 = 30 ms.
        if (!result.isFinal && m_sincePartial.isValid())
            delayMs = int(std::max<qint64>(0, kPartialIntervalMs - m_sincePartial.elapsed()));
    }
    // A queued call must not keep the queue alive: once its owner lets go, what still waits is
    // dropped.
    std::weak_ptr<SpeechResultQueue> weak = weak_from_this();
    const auto run = [weak] {
        if (const std::shared_ptr<SpeechResultQueue> self = weak.lock())
            self->handOn();
    };
    if (delayMs > 0)
        mainQueue().after(delayMs, run);
    else
        mainQueue().async(run);
}

void SpeechResultQueue::handOn() {
    QList<Result> results;
    {
        QMutexLocker lock(&m_mutex);
        results.swap(m_waiting);
        // Cleared under the same lock as the swap. A push after it queues a new hand-on; with a
        // gap between the two steps a result could be left waiting with no call to fetch it.
        m_handOnQueued = false;
        if (!results.isEmpty() && !results.last().isFinal)
            m_sincePartial.start();
    }
    // Delivered with the mutex released, so the callback may call push() or waiting() without a
    // deadlock.
    for (const Result &r : results)
        m_deliver(r);
}

qsizetype SpeechResultQueue::waiting() const {
    QMutexLocker lock(&m_mutex);
    return m_waiting.size();
}

qsizetype SpeechResultQueue::mostWaiting() const {
    QMutexLocker lock(&m_mutex);
    return m_mostWaiting;
}
