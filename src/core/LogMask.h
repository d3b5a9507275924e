#pragma once

#include <QJsonValue>
#include <QString>
#include <QVariantMap>

// Hides credentials before anything reaches the log: the value of every member whose name is
// "Authorization" or contains "password", "token", "key", "code" or "validate" (the captcha
// ticket), in any letter case, becomes asterisks, at any depth of maps and lists, and inside
// texts that hold a JSON object or list. Everything else is left as it is.
class LogMask {
public:
    static const QString &masked(); // the replacement text

    static bool isSecretName(const QString &name);

    static QJsonValue mask(const QJsonValue &value);
    static QVariant mask(const QVariant &value);
    static QVariantMap mask(const QVariantMap &map);
    // The address with the values of secret query items masked.
    static QString maskUrl(const QString &address);

    // Compact JSON text of the masked map (the form the client logs parameters and headers in).
    static QString describe(const QVariantMap &map);
    // Pretty-printed JSON text of the masked value, or "unknown" when it cannot be rendered.
    static QString describe(const QJsonValue &value);
};
