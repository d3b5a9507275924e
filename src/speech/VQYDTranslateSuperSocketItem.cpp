/*
 * Parses one JSON text frame into an item, keeping defaults for members that do not fit.
 */
#include "speech/VQYDTranslateSuperSocketItem.h"

#include <QJsonDocument>

std::optional<VQYDTranslateSuperSocketItem> VQYDTranslateSuperSocketItem::decode(const QByteArray &frame) {
    const QJsonDocument doc = QJsonDocument::fromJson(frame);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    VQYDTranslateSuperSocketItem item;
    if (const QJsonValue result = o.value(QLatin1String("result")); result.isObject())
        item.result = VQTranslateResultItem::fromJson(result.toObject());
    // A code sent as a JSON number is not a string and leaves the default "0".
    if (const QJsonValue code = o.value(QLatin1String("errorCode")); code.isString())
        item.errorCode = code.toString();
    // A missing action becomes "", which matches no action name.
    item.action = o.value(QLatin1String("action")).toString();
    return item;
}
