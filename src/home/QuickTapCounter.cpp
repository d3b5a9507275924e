/*
 * Recognises a burst by comparing each tap with the one before it.
 */
#include "home/QuickTapCounter.h"

bool QuickTapCounter::tap(const void *target, double now) {
    // A null target never extends a streak.
    if (target && target == m_lastTarget && now - m_lastTime <= kMaxGapSeconds) {
        ++m_count;
    } else {
        m_count = 1;
        m_lastTarget = target;
    }
    m_lastTime = now;
    if (m_count < kTapsToFire)
        return false;
    m_count = 0;
    m_lastTarget = nullptr;
    return true;
}
