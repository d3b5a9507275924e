/*
 * Keeps one QTimer per name in a process-wide registry. Scheduling reuses the registered timer or
 * makes one, then swaps its connection; cancelling takes the timer out of the hash before stopping
 * it, so the name is free again at once.
 */
#include "core/MCGCDTimer.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

#include "platform/log/LogPrint.h"

MCGCDTimer &MCGCDTimer::shared() {
    static MCGCDTimer *timers = new MCGCDTimer; // lives for the process
    return *timers;
}

void MCGCDTimer::scheduleTimer(const QString &name, double interval, bool repeats,
                               std::function<void()> action) {
    QTimer *timer = m_timerContainer.value(name);
    if (!timer) {
        timer = new QTimer(this);
        m_timerContainer.insert(name, timer);
    }
    // Drops the previous action; without this, each restart would add a connection and one timeout
    // would run the old actions as well.
    timer->disconnect(this);
    // About 100 ms of slack is fine for these clocks.
    timer->setTimerType(Qt::CoarseTimer);
    timer->setInterval(int(std::lround(interval * 1000)));
    QPointer<MCGCDTimer> registry(this);
    connect(timer, &QTimer::timeout, this, [registry, name, repeats, action = std::move(action)] {
        if (action)
            action();
        if (!repeats && registry)
            registry->cancelTimer(name);
    });
    timer->start();
}

void MCGCDTimer::cancelTimer(const QString &name) {
    QTimer *timer = m_timerContainer.take(name);
    if (!timer)
        return;
    timer->stop();
    timer->disconnect(this);
    timer->deleteLater(); // it may be the timer whose action is running
    logPrint(QStringLiteral("定时器取消") + name);
}
