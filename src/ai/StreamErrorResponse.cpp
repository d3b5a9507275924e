/*
 * Converts the service's refusal between JSON and a struct, strictly: one field of the wrong type
 * rejects the whole object, so other text is not mistaken for a refusal.
 */
#include "ai/StreamErrorResponse.h"

#include <QJsonDocument>

std::optional<StreamErrorResponse> StreamErrorResponse::decode(const QByteArray &text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue succeed = o.value(QStringLiteral("isSucceed"));
    const QJsonValue message = o.value(QStringLiteral("message"));
    if (!succeed.isBool() || !message.isString())
        return std::nullopt;
    StreamErrorResponse r;
    r.isSucceed = succeed.toBool();
    r.message = message.toString();
    const QJsonValue result = o.value(QStringLiteral("result"));
    // A missing or null "result" leaves the field unset; a value of another type, such as a
    // number, rejects the object.
    if (result.isString())
        r.result = result.toString();
    else if (!result.isUndefined() && !result.isNull())
        return std::nullopt;
    const QJsonValue local = o.value(QStringLiteral("local"));
    // Accepts whole numbers only: 5 and 5.0 give 5, while 5.5 rejects the object.
    if (local.isDouble() && local.toDouble() == double(qint64(local.toDouble())))
        r.local = qint64(local.toDouble());
    else if (!local.isUndefined() && !local.isNull())
        return std::nullopt;
    return r;
}

QJsonObject StreamErrorResponse::toJson() const {
    QJsonObject o{{"isSucceed", isSucceed}, {"message", message}};
    // Unset optional fields are left out rather than written as null; decode() reads both alike.
    if (result)
        o.insert(QStringLiteral("result"), *result);
    if (local)
        o.insert(QStringLiteral("local"), *local);
    return o;
}
