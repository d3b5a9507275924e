#pragma once

#include <QString>

// Console logging: every line starts with the local time as "[HH:mm:ss.SSS] ".
// Never pass a token, key or password; callers mask secrets first (see LogMask).
// A line is never longer than kMaxLogLineChars characters: a longer message is cut, and says
// how much was left out.
void logPrint(const QString &message);

inline constexpr qsizetype kMaxLogLineChars = 2000;

// The line logPrint would print for message at the current time (without newline).
QString logLine(const QString &message);

// A text as the log shows it: at most maxChars characters of it, then how long it was.
// For texts from outside (recognised speech, replies) that may be of any length.
QString logBrief(const QString &text, qsizetype maxChars = 200);
