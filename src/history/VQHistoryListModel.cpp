/*
 * Converts a saved session, with its subtitle rows nested under "models", to and from JSON, and
 * supplies the typed key of the stored list. toJson() and fromJson() must name the same keys,
 * since reading demands each of them.
 */
#include "history/VQHistoryListModel.h"

#include "core/JsonFields.h"

QJsonObject VQHistoryListModel::toJson() const {
    return {{"timeStr", timeStr},
            {"title", title},
            {"time", time},
            {"fileName", fileName},
            {"index", index},
            {"type", type},
            {"models", JsonCodec<QList<VQTranslationHistoryDetailsModel>>::encode(models)}};
}

std::optional<VQHistoryListModel> VQHistoryListModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    VQHistoryListModel m;
    m.timeStr = r.number(QStringLiteral("timeStr"));
    m.title = r.string(QStringLiteral("title"));
    m.time = r.string(QStringLiteral("time"));
    m.fileName = r.string(QStringLiteral("fileName"));
    m.index = r.integer(QStringLiteral("index"));
    m.type = r.integer(QStringLiteral("type"));
    // The rows are decoded as part of the session, so one unreadable row makes the whole session
    // unreadable.
    m.models = r.take<QList<VQTranslationHistoryDetailsModel>>(QStringLiteral("models"));
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<QList<VQHistoryListModel>> &VQHistoryListModel::key() {
    // Built at the first call and shared afterwards, so the returned reference stays valid.
    static const TypedKey<QList<VQHistoryListModel>> k{QStringLiteral("historys"), true,
                                                       QList<VQHistoryListModel>{}};
    return k;
}
