/*
 * Reads a translation result leniently: a missing or mistyped field never rejects the item.
 */
#include "speech/VQTranslateResultItem.h"

namespace {
std::optional<qint64> integer(const QJsonObject &o, const char *key) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A string such as "12" counts as absent and is not converted.
    return v.isDouble() ? std::optional<qint64>(v.toInteger()) : std::nullopt;
}
} // namespace

VQTranslateResultItem VQTranslateResultItem::fromJson(const QJsonObject &o) {
    VQTranslateResultItem item;
    item.segId = integer(o, "segId");
    item.bg = integer(o, "bg");
    item.ed = integer(o, "ed");
    item.context = o.value(QLatin1String("context")).toString();
    item.tranContent = o.value(QLatin1String("tranContent")).toString();
    // Assigned only from a real boolean; otherwise the new item's initial value stays, whereas
    // isLast falls back to false.
    if (const QJsonValue partial = o.value(QLatin1String("partial")); partial.isBool())
        item.partial = partial.toBool();
    item.isLast = o.value(QLatin1String("isLast")).toBool(false);
    return item;
}
