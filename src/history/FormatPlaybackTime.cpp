/*
 * Splits seconds by integer division into fields of at least two digits: 3599 gives "59:59", 3600
 * "01:00:00", 360000 "100:00:00".
 */
#include "history/FormatPlaybackTime.h"

QString formatPlaybackTime(qint64 seconds) {
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (seconds < 3600)
        return two(seconds / 60) + QLatin1Char(':') + two(seconds % 60);
    return two(seconds / 3600) + QLatin1Char(':') + two(seconds % 3600 / 60) + QLatin1Char(':') +
           two(seconds % 60);
}
