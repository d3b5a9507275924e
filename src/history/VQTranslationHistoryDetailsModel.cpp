/*
 * Creates subtitle rows and converts them to and from JSON. The two conversions mirror each other
 * key by key; a field added to one needs its counterpart in the other, and a newly required key
 * would make rows stored earlier unreadable. The optional "segId" is handled apart from the rest.
 */
#include "history/VQTranslationHistoryDetailsModel.h"

#include "core/JsonFields.h"
#include "history/CurrentTimeString.h"

// Sets just the time text; timeStr stays 0 until the caller fills it.
VQTranslationHistoryDetailsModel VQTranslationHistoryDetailsModel::makeDefault() {
    VQTranslationHistoryDetailsModel m;
    m.time = currentTimeString();
    return m;
}

QJsonObject VQTranslationHistoryDetailsModel::toJson() const {
    QJsonObject o{
        {"time", time},
        {"timeStr", timeStr},
        {"sourceText", sourceText},
        {"resultText", resultText},
        {"sourceColor", sourceColor},
        {"resultColor", resultColor},
        {"imgage", imgage},
        {"imgage1", imgage1},
        {"font", font},
        {"isPIP", isPIP},
        {"isComment", isComment},
        {"commentList", JsonCodec<QList<TranslationHistoryDetailsCommnetModel>>::encode(commentList)},
        {"index", index},
        {"surperIndex", surperIndex},
        {"isCollect", isCollect},
        {"isMine", isMine},
        {"isOne", isOne}};
    // An absent id leaves no key behind, so it reads back as absent and stays distinct from a real
    // id of 0.
    if (segId)
        o.insert(QStringLiteral("segId"), *segId);
    return o;
}

std::optional<VQTranslationHistoryDetailsModel>
VQTranslationHistoryDetailsModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    // Not makeDefault(): the time comes from the JSON, so formatting the current one would be
    // wasted.
    VQTranslationHistoryDetailsModel m;
    m.time = r.string(QStringLiteral("time"));
    m.timeStr = r.number(QStringLiteral("timeStr"));
    m.sourceText = r.string(QStringLiteral("sourceText"));
    m.resultText = r.string(QStringLiteral("resultText"));
    m.sourceColor = r.string(QStringLiteral("sourceColor"));
    m.resultColor = r.string(QStringLiteral("resultColor"));
    m.imgage = r.string(QStringLiteral("imgage"));
    m.imgage1 = r.string(QStringLiteral("imgage1"));
    m.font = r.integer(QStringLiteral("font"));
    m.isPIP = r.flag(QStringLiteral("isPIP"));
    m.isComment = r.flag(QStringLiteral("isComment"));
    m.commentList = r.take<QList<TranslationHistoryDetailsCommnetModel>>(QStringLiteral("commentList"));
    m.index = r.integer(QStringLiteral("index"));
    m.surperIndex = r.integer(QStringLiteral("surperIndex"));
    m.isCollect = r.flag(QStringLiteral("isCollect"));
    m.isMine = r.flag(QStringLiteral("isMine"));
    m.isOne = r.flag(QStringLiteral("isOne"));
    // Looked up directly because the key may be missing. If value is not an object, toObject()
    // gives an empty one and the lookup yields undefined; the required fields then decide the
    // result.
    const QJsonValue seg = value.toObject().value(QStringLiteral("segId"));
    if (!seg.isUndefined() && !seg.isNull()) {
        // A value that is present but does not decode fails the whole row instead of passing as
        // absent.
        const auto id = JsonCodec<qint64>::decode(seg);
        if (!id)
            r.fail();
        m.segId = id;
    }
    if (!r.ok())
        return std::nullopt;
    return m;
}
