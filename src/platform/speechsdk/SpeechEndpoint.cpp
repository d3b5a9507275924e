/*
 * Builds the service's addresses by filling the region into a configured base, adjusting the host
 * for sovereign clouds and appending a fixed path.
 */
#include "platform/speechsdk/SpeechEndpoint.h"

#include "platform/config/AppConfig.h"

QString SpeechEndpoint::resolveBase(const QString &base, const QString &region) {
    QString resolved = base;
    resolved.replace(QLatin1String("{region}"), region);
    // The paths appended later begin with a slash, so a base ending in one would give a double
    // slash.
    while (resolved.endsWith(QLatin1Char('/')))
        resolved.chop(1);
    QUrl url(resolved);
    const QString host = url.host();
    const QString suffix = QStringLiteral(".microsoft.com");
    if (host.endsWith(suffix)) {
        QString cloud;
        if (region.startsWith(QLatin1String("china"), Qt::CaseInsensitive))
            cloud = QStringLiteral(".azure.cn");
        else if (region.startsWith(QLatin1String("usgov"), Qt::CaseInsensitive))
            cloud = QStringLiteral(".azure.us");
        if (!cloud.isEmpty()) {
            // With region "chinaeast2", a host "x.microsoft.com" loses its 14-character suffix and
            // becomes "x.azure.cn".
            url.setHost(host.chopped(suffix.size()) + cloud);
            resolved = url.toString();
        }
    }
    return resolved;
}

QUrl SpeechEndpoint::recognition(const QString &region, const QString &encodedQuery) {
    QUrl url(resolveBase(AppConfig::speechSttBase(), region) + QStringLiteral("/stt/speech/universal/v2"));
    // The query is already percent-encoded; strict mode keeps QUrl from repairing it.
    url.setQuery(encodedQuery, QUrl::StrictMode);
    return url;
}

QUrl SpeechEndpoint::synthesis(const QString &region) {
    return QUrl(resolveBase(AppConfig::speechTtsBase(), region) + QStringLiteral("/cognitiveservices/v1"));
}
