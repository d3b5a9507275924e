#pragma once

#include "platform/dispatch/DelayTimer.h"

// A DelayTimer the test drives: it never fires by itself; fire() runs the waiting step at once.
class ManualDelayTimer : public DelayTimer {
public:
    void start(int ms, std::function<void()> fire) override {
        m_ms = ms;
        m_fire = std::move(fire);
        ++m_starts;
    }
    void stop() override { m_fire = {}; }
    bool isActive() const override { return bool(m_fire); }

    // Runs the waiting step; false when nothing waits.
    bool fire() {
        std::function<void()> step = std::exchange(m_fire, {});
        if (!step)
            return false;
        step();
        return true;
    }
    int lastInterval() const { return m_ms; }
    int starts() const { return m_starts; }

private:
    std::function<void()> m_fire;
    int m_ms = 0;
    int m_starts = 0;
};
