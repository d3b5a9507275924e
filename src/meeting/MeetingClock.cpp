/*
 * Turns elapsed seconds into clock text; negatives read as zero.
 */
#include "meeting/MeetingClock.h"

QString MeetingClock::text(qint64 seconds) {
    const qint64 n = std::max<qint64>(0, seconds);
    return QString::asprintf("%02lld:%02lld:%02llds", n / 3600, (n % 3600) / 60, n % 60);
}
