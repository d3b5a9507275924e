/*
 * Converts a record to and from its stored JSON object and supplies the typed key of the list.
 * Both directions spell out the same nine member names, which have to stay in step or stored
 * records stop decoding.
 */
#include "core/PictureHistoryModel.h"

#include "core/JsonFields.h"

QJsonObject PictureHistoryModel::toJson() const {
    return {{"timeStr", timeStr},       {"title", title},         {"time", time},
            {"oldImgage", oldImgage},   {"newImgage", newImgage}, {"sourceText", sourceText},
            {"resultText", resultText}, {"form", form},           {"to", to}};
}

std::optional<PictureHistoryModel> PictureHistoryModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    PictureHistoryModel m;
    m.timeStr = r.number(QStringLiteral("timeStr"));
    m.title = r.string(QStringLiteral("title"));
    m.time = r.string(QStringLiteral("time"));
    m.oldImgage = r.string(QStringLiteral("oldImgage"));
    m.newImgage = r.string(QStringLiteral("newImgage"));
    m.sourceText = r.string(QStringLiteral("sourceText"));
    m.resultText = r.string(QStringLiteral("resultText"));
    m.form = r.string(QStringLiteral("form"));
    m.to = r.string(QStringLiteral("to"));
    // Checked once after all the reads: a single failure flagged by the reader rejects the whole
    // record, so no half-filled one gets out.
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<QList<PictureHistoryModel>> &PictureHistoryModel::key() {
    // Built on the first call and kept for the life of the program, so callers may hold on to the
    // reference.
    static const TypedKey<QList<PictureHistoryModel>> k{QStringLiteral("imageHistorys"), true,
                                                        QList<PictureHistoryModel>()};
    return k;
}
