#pragma once

#include <QTimer>

#include <functional>

// A one-shot wait before the next step of a schedule (a poll, a retry). The application uses
// QtDelayTimer; tests hand a schedule their own, which fires when the test says so. A timer
// belongs to the thread that made it.
class DelayTimer {
public:
    virtual ~DelayTimer() = default;
    // (Re)starts the wait: fire runs once, ms from now, unless stop() comes first.
    virtual void start(int ms, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The real wait, on a single-shot QTimer.
class QtDelayTimer : public DelayTimer {
public:
    QtDelayTimer();
    void start(int ms, std::function<void()> fire) override;
    void stop() override;
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};
