#pragma once

#include <QString>

// Console logging: every line starts with the local time as "[HH:mm:ss.SSS] ".
// Never pass a token, key or password; callers mask secrets first (see LogMask).
void logPrint(const QString &message);

// The line logPrint would print for message at the current time (without newline).
QString logLine(const QString &message);
