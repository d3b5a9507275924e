/*
 * Reads a version record from a reply and decides which of two version texts is newer. The
 * comparison goes by number and not by letter, after segments has split both texts.
 */
#include "account/VersionModel.h"

#include <QJsonObject>
#include <QList>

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

namespace {
QList<qint64> segments(const QString &v) {
    QList<qint64> out;
    for (const QString &part : v.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 n = part.toLongLong(&ok);
        // toLongLong also accepts a sign, so the digit test turns away "-1" and "+2". One bad
        // segment makes the whole text 0: "1.2b" counts as 0, not as 1.
        if (!ok || part.isEmpty() || !part.front().isDigit())
            return {0};
        out << n;
    }
    return out;
}
} // namespace

bool VersionModel::isNewer(const QString &a, const QString &b) {
    const QList<qint64> x = segments(a), y = segments(b);
    // The first difference decides: "1.10" is newer than "1.9" because 10 > 9. "1.0" and "1" are
    // equal, so neither is newer.
    for (int i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qint64 p = i < x.size() ? x.at(i) : 0;
        const qint64 q = i < y.size() ? y.at(i) : 0;
        if (p != q)
            return p > q;
    }
    return false;
}
