/*
 * Converts a language record between backend replies, stored JSON and typed keys. Replies go
 * through the lenient reader, so a partial item still yields a record, while stored JSON goes
 * through StrictReader, where one absent or mistyped member rejects the whole record. toJson and
 * fromJson must agree on the four member names, since the strict side requires each of them.
 */
#include "core/LanguageListModel.h"

#include "core/JsonFields.h"

LanguageListModel LanguageListModel::fromReply(const QJsonValue &item) {
    const QJsonObject o = item.toObject();
    return {Lenient::string(o, "firstLetters"), Lenient::string(o, "name"), Lenient::string(o, "originalKey"),
            Lenient::string(o, "translationKey")};
}

QJsonObject LanguageListModel::toJson() const {
    return {{"firstLetters", firstLetters},
            {"name", name},
            {"originalKey", originalKey},
            {"translationKey", translationKey}};
}

std::optional<LanguageListModel> LanguageListModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    // The values fill the fields by position, so their order must follow the struct's declaration.
    // After a first failed read the remaining ones give empty strings, and the check below
    // discards the lot.
    LanguageListModel m{r.string("firstLetters"), r.string("name"), r.string("originalKey"),
                        r.string("translationKey")};
    if (!r.ok())
        return std::nullopt;
    return m;
}

TypedKey<LanguageListModel> LanguageListModel::key(const QString &name) {
    // Q_ASSERT compiles away in release builds by default, so there an unlisted name still yields
    // a key.
    Q_ASSERT(keyNames().contains(name));
    return TypedKey<LanguageListModel>{name};
}

const QStringList &LanguageListModel::keyNames() {
    static const QStringList names{"meetingLeftLanguage",
                                   "meetingRightLanguage",
                                   "meetingOtherLeftLanguage",
                                   "meetingOtherRightLanguage",
                                   "ejLeftModel",
                                   "ejRightModel",
                                   "yysbyyModel",
                                   "leftTcHModel",
                                   "rightTcHModel",
                                   "leftTcAppleModel",
                                   "rightTcAppleModel",
                                   "leftTcAIModel",
                                   "rightTcAIModel",
                                   "leftTcSModel",
                                   "rightTcSModel",
                                   "leftTpModel",
                                   "rightTpModel",
                                   "leftWdModel",
                                   "rightWdModel",
                                   "leftModel",
                                   "rightModel",
                                   "leftVipModel",
                                   "rightVipModel",
                                   "aiInterviewRecognizeLanguage",
                                   "aiInterviewTranslateLanguage"};
    return names;
}
