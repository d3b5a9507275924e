/*
 * Holds the signed-in user's profile and its conversions. A fetched reply passes through
 * fromFetchedResult, which rejects one without an id, and store then makes the profile the current
 * one. stored reads it back through the strict fromJson, and perUserKey relies on that to find the
 * userId.
 */
#include "core/UserBaseModel.h"

#include "core/Defaults.h"
#include "core/JsonFields.h"

UserBaseModel UserBaseModel::fromReply(const QJsonValue &result) {
    // A result that is not an object turns into an empty one here, so every member ends up empty
    // or false instead of the call failing.
    const QJsonObject o = result.toObject();
    UserBaseModel m;
    m.account = Lenient::string(o, QStringLiteral("account"));
    m.agoraId = Lenient::string(o, QStringLiteral("agoraId"));
    m.avatarAddress = Lenient::string(o, QStringLiteral("avatar"));
    m.hasPassword = Lenient::flag(o, QStringLiteral("hasPassword"));
    m.userId = Lenient::string(o, QStringLiteral("id"));
    m.mobile = Lenient::string(o, QStringLiteral("mobile"));
    m.nickName = Lenient::string(o, QStringLiteral("nickName"));
    return m;
}

std::optional<UserBaseModel> UserBaseModel::fromFetchedResult(const QJsonValue &result) {
    if (!result.isObject())
        return std::nullopt;
    UserBaseModel m = fromReply(result);
    // The check is needed because fromReply accepts a missing id. An empty userId would make
    // per-user keys collapse to their bare prefix, the same keys that are used while signed out.
    if (m.userId.isEmpty())
        return std::nullopt;
    return m;
}

// The stored names follow the members, not the reply: "userId" and "avatarAddress" here, "id" and
// "avatar" there. Stored JSON must therefore go back through fromJson; fromReply would find no id
// in it.
QJsonObject UserBaseModel::toJson() const {
    return {{"account", account},         {"agoraId", agoraId}, {"avatarAddress", avatarAddress},
            {"hasPassword", hasPassword}, {"userId", userId},   {"mobile", mobile},
            {"nickName", nickName}};
}

std::optional<UserBaseModel> UserBaseModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    UserBaseModel m;
    m.account = r.string(QStringLiteral("account"));
    m.agoraId = r.string(QStringLiteral("agoraId"));
    m.avatarAddress = r.string(QStringLiteral("avatarAddress"));
    m.hasPassword = r.flag(QStringLiteral("hasPassword"));
    m.userId = r.string(QStringLiteral("userId"));
    m.mobile = r.string(QStringLiteral("mobile"));
    m.nickName = r.string(QStringLiteral("nickName"));
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<UserBaseModel> &UserBaseModel::key() {
    // Must not be per user: perUserKey calls stored(), which needs this key, so the lookup would
    // depend on its own result.
    static const TypedKey<UserBaseModel> k{QStringLiteral("userInfo")};
    return k;
}

std::optional<UserBaseModel> UserBaseModel::stored() {
    return Defaults::get(key());
}

// Changing the profile also changes which per-user keys are read from then on, as these are
// rebuilt from it at every access.
void UserBaseModel::store(const std::optional<UserBaseModel> &profile) {
    Defaults::saveTyped(key(), profile);
}
