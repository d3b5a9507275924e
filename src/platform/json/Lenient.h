#pragma once

#include <QJsonObject>
#include <QString>

// Lenient reading of backend replies: an absent or null member gives "", 0 or false, a number
// read as text gives its decimal text, a numeric text read as a number gives its value.
namespace Lenient {
QString string(const QJsonObject &o, const QString &name);
qint64 integer(const QJsonObject &o, const QString &name);
double number(const QJsonObject &o, const QString &name);
bool flag(const QJsonObject &o, const QString &name);
} // namespace Lenient
