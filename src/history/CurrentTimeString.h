#pragma once

#include <QDateTime>
#include <QString>

// The current local date and time as "yyyy-MM-dd HH:mm:ss": the stored form of every
// session and row time.
inline QString currentTimeString() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
