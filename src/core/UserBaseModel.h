#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

// The signed-in user's profile. Stored under "userInfo"; no stored profile means signed out.
struct UserBaseModel {
    QString account;
    QString agoraId;
    QString avatarAddress;
    bool hasPassword = false;
    QString userId;
    QString mobile;
    QString nickName;

    // From the "result" of GET /api/Member/getuserinfo ("avatar" -> avatarAddress, "id" -> userId).
    // Lenient: never fails.
    static UserBaseModel fromReply(const QJsonValue &result);
    // The profile of a profile fetch: nullopt (a failed fetch) when "result" is not an object
    // or carries no "id", so no profile with an empty userId is ever stored.
    static std::optional<UserBaseModel> fromFetchedResult(const QJsonValue &result);

    QJsonObject toJson() const;
    static std::optional<UserBaseModel> fromJson(const QJsonValue &value);

    bool operator==(const UserBaseModel &) const = default;

    static const TypedKey<UserBaseModel> &key(); // "userInfo", optional

    // The stored profile, or nullopt while signed out.
    static std::optional<UserBaseModel> stored();
    static void store(const std::optional<UserBaseModel> &profile);
};
