/*
 * Reads the version notice and orders version texts as lists of numbers, so 10 ranks above 9.
 * compareVersions splits both texts with segments, and the isNewer checks rest on its sign.
 */
#include "core/VersionModel.h"

#include <QJsonObject>

#include "core/JsonFields.h"

VersionModel VersionModel::fromReply(const QJsonValue &result) {
    const QJsonObject o = result.toObject();
    VersionModel m;
    m.code = Lenient::integer(o, QStringLiteral("code"));
    m.content = Lenient::string(o, QStringLiteral("content"));
    m.createTime = Lenient::string(o, QStringLiteral("createTime"));
    m.enable = Lenient::flag(o, QStringLiteral("enable"));
    m.isForce = Lenient::flag(o, QStringLiteral("isForce"));
    m.package = Lenient::string(o, QStringLiteral("package"));
    m.version = Lenient::string(o, QStringLiteral("version"));
    return m;
}

QList<quint64> VersionModel::segments(const QString &version) {
    QList<quint64> out;
    for (const QString &part : version.split(QLatin1Char('.'))) {
        // Starts false for an empty part, so "1..2" is rejected. Digits are checked one by one
        // because toULongLong alone would also accept surrounding spaces.
        bool digitsOnly = !part.isEmpty();
        for (QChar c : part)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const quint64 n = digitsOnly ? part.toULongLong(&ok) : 0;
        // One bad part discards the whole text: "2.x" reads as 0 and so ranks below "0.1".
        if (!ok)
            return {0};
        out.append(n);
    }
    return out;
}

int VersionModel::compareVersions(const QString &a, const QString &b) {
    const QList<quint64> x = segments(a);
    const QList<quint64> y = segments(b);
    // Runs to the longer list, with 0 filling the gaps: "1.2" equals "1.2.0" but is older than
    // "1.2.1".
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const quint64 l = x.value(i, 0);
        const quint64 r = y.value(i, 0);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

QString VersionModel::runningVersion() {
    // The macro must expand to a string literal, as QStringLiteral needs one at compile time.
    return QStringLiteral(VELQO_VERSION);
}
