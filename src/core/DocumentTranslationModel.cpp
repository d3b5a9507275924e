/*
 * Converts a document translation record to and from its stored JSON object. Fields are read one
 * after another, and a single ok() check at the end accepts or drops the whole record, so a
 * half-read record is not handed out.
 */
#include "core/DocumentTranslationModel.h"

#include "core/JsonFields.h"

QJsonObject DocumentTranslationModel::toJson() const {
    // The price is written even when empty, so a record saved again has one from then on. The
    // names, odd spellings included, must match those in fromJson().
    return {{"timeStr", timeStr},
            {"title", title},
            {"time", time},
            {"fileName", fileName},
            {"index", index},
            {"form", form},
            {"to", to},
            {"price", price},
            {"status", status},
            {"orginPath", orginPath},
            {"translatePath", translatePath}};
}

std::optional<DocumentTranslationModel> DocumentTranslationModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    DocumentTranslationModel m;
    // Read as a number rather than an integer, since timeStr is a double and may hold fractions of
    // a second.
    m.timeStr = r.number(QStringLiteral("timeStr"));
    m.title = r.string(QStringLiteral("title"));
    m.time = r.string(QStringLiteral("time"));
    m.fileName = r.string(QStringLiteral("fileName"));
    m.index = int(r.integer(QStringLiteral("index")));
    m.form = r.string(QStringLiteral("form"));
    m.to = r.string(QStringLiteral("to"));
    // Records written before the price was kept have none.
    if (value.toObject().contains(QStringLiteral("price")))
        m.price = r.string(QStringLiteral("price"));
    m.status = r.string(QStringLiteral("status"));
    m.orginPath = r.string(QStringLiteral("orginPath"));
    m.translatePath = r.string(QStringLiteral("translatePath"));
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<DocumentTranslationModel> &DocumentTranslationModel::key() {
    static const TypedKey<DocumentTranslationModel> k{QStringLiteral("docmentHistorys"), true};
    return k;
}
