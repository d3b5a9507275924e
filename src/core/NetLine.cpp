/*
 * Reads a line's members from its raw JSON record with type checks and fallbacks, validates host
 * names, and turns a latency into text and colour. An empty host is a legal value throughout:
 * isAcceptableHost lets it pass and baseAddress resolves it.
 */
#include "core/NetLine.h"

#include <QUrl>

#include "platform/config/AppConfig.h"

QString NetLine::name() const {
    const QJsonValue v = record.value(QStringLiteral("name"));
    return v.isString() ? v.toString() : QStringLiteral("自动线路");
}

bool NetLine::hasTextName() const {
    return record.value(QStringLiteral("name")).isString();
}

QString NetLine::host() const {
    const QJsonValue v = record.value(QStringLiteral("host"));
    return v.isString() ? v.toString() : QString();
}

QString NetLine::baseAddress() const {
    const QString h = host();
    return h.isEmpty() ? AppConfig::apiBase() : QStringLiteral("https://") + h;
}

NetLine NetLine::builtIn() {
    NetLine line;
    line.record = QJsonObject{{QStringLiteral("type"), 1},
                              {QStringLiteral("name"), QStringLiteral("自动线路")},
                              {QStringLiteral("host"), QUrl(AppConfig::apiBase()).host()},
                              {QStringLiteral("sort"), 1}};
    line.color = QColor(Qt::gray);
    return line;
}

bool NetLine::isAcceptableHost(const QString &host) {
    if (host.isEmpty())
        return true;
    for (const QChar c : {QLatin1Char('/'), QLatin1Char('@'), QLatin1Char(':'), QLatin1Char('?'),
                          QLatin1Char('#'), QLatin1Char('\\')}) {
        if (host.contains(c))
            return false;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // Strict mode leaves the host empty for text it rejects. QUrl keeps hosts in lower case, so
    // the comparison lowers the input too.
    url.setHost(host, QUrl::StrictMode);
    // The host must survive as it was given (no spaces, nothing QUrl had to rewrite or drop).
    return url.isValid() && !url.host().isEmpty() && url.host() == host.toLower();
}

QString NetLine::speedText(std::optional<double> ms) {
    if (!ms)
        return QStringLiteral("失败");
    return QString::asprintf("%.0fms", *ms);
}

QColor NetLine::speedColour(std::optional<double> ms) {
    if (!ms)
        return QColor(255, 75, 68);
    const double m = *ms;
    // Lower bounds are included and upper ones excluded: 99 falls in the first bucket, 100 in the
    // second and 300 in the third, while 800 drops through to the last colour.
    if (m >= 0 && m < 100)
        return QColor(129, 221, 82);
    if (m >= 100 && m < 300)
        return QColor(255, 204, 102);
    if (m >= 300 && m < 800)
        return QColor(170, 82, 0);
    return QColor(255, 75, 68);
}
