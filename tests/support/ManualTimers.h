#pragma once

#include <QList>
#include <QMutex>

#include <functional>
#include <memory>

#include "support/ManualDelayTimer.h"

// Hands ManualDelayTimers to code that makes its own timers (on any thread) and keeps them in
// the order they were made, for the test to fire. The code under test owns them: a timer is
// valid while its maker lives, and is fired on its maker's thread.
class ManualTimers {
public:
    std::function<std::unique_ptr<DelayTimer>()> factory() {
        return [this] {
            auto timer = std::make_unique<ManualDelayTimer>();
            QMutexLocker lock(&m_mutex);
            m_timers << timer.get();
            return std::unique_ptr<DelayTimer>(std::move(timer));
        };
    }
    // The i-th timer made, or null.
    ManualDelayTimer *at(int i) const {
        QMutexLocker lock(&m_mutex);
        return m_timers.value(i);
    }
    int count() const {
        QMutexLocker lock(&m_mutex);
        return int(m_timers.size());
    }

private:
    mutable QMutex m_mutex;
    QList<ManualDelayTimer *> m_timers;
};
