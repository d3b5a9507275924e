#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "core/TypedKey.h"
#include "platform/json/Lenient.h"

// Strict reading of stored records: every member required and of the right JSON type.
// Read all members, then check ok() once.
class StrictReader {
public:
    explicit StrictReader(const QJsonValue &value);

    bool ok() const { return m_ok; }

    QString string(const QString &name) { return take<QString>(name); }
    qint64 integer(const QString &name) { return take<qint64>(name); }
    double number(const QString &name) { return take<double>(name); }
    bool flag(const QString &name) { return take<bool>(name); }
    // A "#RRGGBB" colour text.
    QString colour(const QString &name);
    // A nested record or list decoded with its own codec.
    template <typename T> T take(const QString &name) {
        if (!m_ok)
            return T{};
        const auto it = m_object.constFind(name);
        if (it == m_object.constEnd()) {
            m_ok = false;
            return T{};
        }
        auto v = JsonCodec<T>::decode(it.value());
        if (!v) {
            m_ok = false;
            return T{};
        }
        return *v;
    }
    void fail() { m_ok = false; }

private:
    QJsonObject m_object;
    bool m_ok;
};

bool isHexColour(const QString &text);
