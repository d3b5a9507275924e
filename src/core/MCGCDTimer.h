#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QTimer;

// Named repeating timers: a timer started in one place can be cancelled by its name from
// another. A name has at most one timer. "GCDTimer_timeCut" is the one-second clock of a
// running session. Main thread only; actions run on the main thread.
class MCGCDTimer : public QObject {
    Q_OBJECT
public:
    static MCGCDTimer &shared();

    // Starts the timer of that name, or restarts the one already registered under it (new
    // interval, new action, first fire one interval from now). A timer that does not repeat is
    // cancelled by its name after its first fire.
    void scheduleTimer(const QString &name, double interval, bool repeats, std::function<void()> action);
    // Cancels and forgets the timer of that name and logs "定时器取消" + name; an unknown name
    // is ignored.
    void cancelTimer(const QString &name);

    // The registered timers by name; callers that must not restart a running timer look here.
    const QHash<QString, QTimer *> &timerContainer() const { return m_timerContainer; }

private:
    MCGCDTimer() = default;
    QHash<QString, QTimer *> m_timerContainer;
};
