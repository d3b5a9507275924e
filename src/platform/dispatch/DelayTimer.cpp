#include "platform/dispatch/DelayTimer.h"

QtDelayTimer::QtDelayTimer() {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The step may start the timer again: it runs on a copy.
        const std::function<void()> fire = m_fire;
        if (fire)
            fire();
    });
}

void QtDelayTimer::start(int ms, std::function<void()> fire) {
    m_fire = std::move(fire);
    m_timer.start(ms);
}

void QtDelayTimer::stop() {
    m_timer.stop();
    m_fire = {};
}
