/*
 * Fills a header with default values and converts it to and from JSON. Reading starts from those
 * defaults and overwrites the fields the object carries, so an id missing from a message comes out
 * as a newly generated one, not as an empty string.
 */
#include "speech/VQHeaderRequestModel.h"

#include "core/GlobalFunctions.h"
#include "platform/config/AppConfig.h"

VQHeaderRequestModel VQHeaderRequestModel::defaults() {
    return {AppConfig::nlsAppKey(), uuidHexString(), uuidHexString(), QStringLiteral("SpeechTranscriber"),
            QStringLiteral("StartTranscription")};
}

QJsonObject VQHeaderRequestModel::toJson() const {
    return {{"appkey", appkey},
            {"message_id", messageId},
            {"task_id", taskId},
            {"namespace", nameSpace},
            {"name", name}};
}

std::optional<VQHeaderRequestModel> VQHeaderRequestModel::fromJson(const QJsonObject &o) {
    VQHeaderRequestModel h = defaults();
    const std::pair<const char *, QString *> fields[] = {{"appkey", &h.appkey},
                                                         {"message_id", &h.messageId},
                                                         {"task_id", &h.taskId},
                                                         {"namespace", &h.nameSpace},
                                                         {"name", &h.name}};
    for (const auto &[key, field] : fields) {
        const QJsonValue v = o.value(QLatin1String(key));
        // Absent and null both keep the default, while an empty string replaces it: {"name": null}
        // gives "StartTranscription", {"name": ""} gives "", and {"name": 5} rejects the whole
        // header.
        if (v.isUndefined() || v.isNull())
            continue;
        if (!v.isString())
            return std::nullopt;
        *field = v.toString();
    }
    return h;
}
