/*
 * Converts the subtitle options to and from the JSON kept for each user. Reading is all or
 * nothing: one missing or unreadable member rejects the record, and a caller such as
 * TranslateOptions then falls back to defaultModel().
 */
#include "core/TranslateSettingModel.h"

#include "core/JsonFields.h"

QJsonObject TranslateSettingModel::toJson() const {
    return {{"isMicRelay", isMicRelay},
            {"fontSize", fontSize},
            {"isShowBilingual", isShowBilingual},
            {"backgroundColor", backgroundColor},
            {"originalTextColor", originalTextColor},
            {"translationTextColor", translationTextColor},
            {"subtitleLines", subtitleLines}};
}

// A member added here as required makes records saved before it unreadable, which resets those
// users' options.
std::optional<TranslateSettingModel> TranslateSettingModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    TranslateSettingModel m;
    m.isMicRelay = r.flag("isMicRelay");
    m.fontSize = int(r.integer("fontSize"));
    m.isShowBilingual = int(r.integer("isShowBilingual"));
    m.backgroundColor = r.colour("backgroundColor");
    m.originalTextColor = r.colour("originalTextColor");
    m.translationTextColor = r.colour("translationTextColor");
    m.subtitleLines = int(r.integer("subtitleLines"));
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<TranslateSettingModel> &TranslateSettingModel::key() {
    // The true marks the key as per user: with userId "42" the options live under
    // "translateSetting42".
    static const TypedKey<TranslateSettingModel> k{QStringLiteral("translateSetting"), true};
    return k;
}
