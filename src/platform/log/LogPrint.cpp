/*
 * Formats log lines and writes them to stderr, flushing after each one; both length limits share a
 * cut that respects surrogate pairs.
 */
#include "platform/log/LogPrint.h"

#include <QDateTime>

#include <cstdio>

namespace {
// text cut to at most maxChars UTF-16 units, never between the two halves of a character.
QString cutBetweenCharacters(const QString &text, qsizetype maxChars) {
    qsizetype end = std::min(maxChars, text.size());
    // A high surrogate in last place would lose its partner: "a😀" cut to 2 units gives "a".
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}
} // namespace

QString logBrief(const QString &text, qsizetype maxChars) {
    if (text.size() <= maxChars)
        return text;
    return cutBetweenCharacters(text, maxChars) + QStringLiteral("…(%1 chars)").arg(text.size());
}

QString logLine(const QString &message) {
    const QString line =
        QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")), message);
    if (line.size() <= kMaxLogLineChars)
        return line;
    // The tail counts towards the limit: a 2500-unit line keeps at most 1982 units plus an 18-unit
    // tail.
    const QString tail = QStringLiteral("…(cut, %1 chars)").arg(line.size());
    return cutBetweenCharacters(line, kMaxLogLineChars - tail.size()) + tail;
}

void logPrint(const QString &message) {
    const QByteArray line = logLine(message).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}
