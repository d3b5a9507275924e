#include "platform/log/LogPrint.h"

#include <QDateTime>

#include <cstdio>

QString logLine(const QString &message) {
    return QStringLiteral("[%1] %2").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")),
                                         message);
}

void logPrint(const QString &message) {
    const QByteArray line = logLine(message).toUtf8();
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}
