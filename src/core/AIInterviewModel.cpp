/*
 * Converts the settings record to and from the JSON object it is stored as. Reading is all or
 * nothing: the fields are read first, and one ok() check at the end decides.
 */
#include "core/AIInterviewModel.h"

#include "core/JsonFields.h"

QJsonObject AIInterviewModel::toJson() const {
    // These names are the stored form: a change here must be made in fromJson() too.
    return {{"positioname", positioname},
            {"modelType", modelType},
            {"antoAnswerType", antoAnswerType},
            {"generateAnswerType", generateAnswerType}};
}

std::optional<AIInterviewModel> AIInterviewModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    AIInterviewModel m;
    m.positioname = r.string(QStringLiteral("positioname"));
    m.modelType = int(r.integer(QStringLiteral("modelType")));
    m.antoAnswerType = int(r.integer(QStringLiteral("antoAnswerType")));
    m.generateAnswerType = int(r.integer(QStringLiteral("generateAnswerType")));
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<AIInterviewModel> &AIInterviewModel::key() {
    static const TypedKey<AIInterviewModel> k{QStringLiteral("aiInterviewSetModel")};
    return k;
}
