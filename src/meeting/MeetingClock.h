#pragma once

#include <QString>

// The meeting's elapsed-time clock. Its timer has a name of its own, so the clock of a live
// page and that of a meeting never restart or cancel each other.
class MeetingClock {
public:
    static inline const QString kTimerName = QStringLiteral("GCDTimer_meetingTimeCut");

    // "HH:MM:SS" followed by "s": 3725 seconds read "01:02:05s".
    static QString text(qint64 seconds);
};
