/*
 * Keeps one failure flag for the whole record: a non-object input sets it at once, and a malformed
 * colour sets it during reading.
 */
#include "core/JsonFields.h"

#include <QRegularExpression>

StrictReader::StrictReader(const QJsonValue &value)
    : m_object(value.toObject())
    , m_ok(value.isObject()) {}

QString StrictReader::colour(const QString &name) {
    const QString s = string(name);
    if (m_ok && !isHexColour(s))
        m_ok = false;
    return s;
}

bool isHexColour(const QString &text) {
    static const QRegularExpression re(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return re.match(text).hasMatch();
}
