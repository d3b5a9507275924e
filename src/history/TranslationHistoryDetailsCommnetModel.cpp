/*
 * Converts a comment to and from its stored JSON object, under the same three keys in both
 * directions.
 */
#include "history/TranslationHistoryDetailsCommnetModel.h"

#include "core/JsonFields.h"

QJsonObject TranslationHistoryDetailsCommnetModel::toJson() const {
    return {{"commentText", commentText}, {"timeText", timeText}, {"index", index}};
}

std::optional<TranslationHistoryDetailsCommnetModel>
TranslationHistoryDetailsCommnetModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    TranslationHistoryDetailsCommnetModel m;
    m.commentText = r.string(QStringLiteral("commentText"));
    m.timeText = r.string(QStringLiteral("timeText"));
    m.index = r.integer(QStringLiteral("index"));
    // One check after the reads covers them all, so a partly filled comment is not returned.
    if (!r.ok())
        return std::nullopt;
    return m;
}
