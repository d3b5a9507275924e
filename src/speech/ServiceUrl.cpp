/*
 * Joins a host setting, with or without a scheme, and a path into one strictly parsed URL.
 */
#include "speech/ServiceUrl.h"

QUrl ServiceUrl::fromHost(const QString &hostSetting, const QString &defaultScheme, const QString &path) {
    QString base = hostSetting.trimmed();
    if (!base.contains(QLatin1String("://")))
        base = defaultScheme + QLatin1String("://") + base;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path, QUrl::StrictMode);
}
