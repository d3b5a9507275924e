#pragma once

// Counts quick taps on one target: taps on the same target at most a second apart add up;
// a pause or another target starts again at 1. The fifth tap in a row fires and resets.
class QuickTapCounter {
public:
    static constexpr int kTapsToFire = 5;
    static constexpr double kMaxGapSeconds = 1.0;

    // A tap on target at time now (seconds); true when it is the one that fires.
    bool tap(const void *target, double now);
    int count() const { return m_count; }

private:
    int m_count = 0;
    const void *m_lastTarget = nullptr;
    double m_lastTime = 0;
};
