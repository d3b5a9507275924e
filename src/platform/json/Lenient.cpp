/*
 * Reads JSON members as text, number or truth value, converting between these types and falling
 * back to an empty value for the rest.
 */
#include "platform/json/Lenient.h"

namespace Lenient {

QString string(const QJsonObject &o, const QString &name) {
    const QJsonValue v = o.value(name);
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers print without exponent or fraction: 42.0 gives "42". Others get 17 digits,
        // enough to restore the same double.
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

double number(const QJsonObject &o, const QString &name) {
    const QJsonValue v = o.value(name);
    if (v.isDouble())
        return v.toDouble();
    // Text that is not a number gives 0.
    if (v.isString())
        return v.toString().trimmed().toDouble();
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return 0;
}

qint64 integer(const QJsonObject &o, const QString &name) {
    // Truncates toward zero: "3.9" gives 3.
    return qint64(number(o, name));
}

bool flag(const QJsonObject &o, const QString &name) {
    const QJsonValue v = o.value(name);
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        // Other text is false, even "2", although the number 2 is true.
        return s == QLatin1String("true") || s == QLatin1String("1");
    }
    return false;
}

} // namespace Lenient
