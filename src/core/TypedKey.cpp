/*
 * Builds per-user keys from the profile stored at the moment of each call.
 */
#include "core/TypedKey.h"

#include "core/UserBaseModel.h"

QString perUserKey(const QString &prefix) {
    const auto profile = UserBaseModel::stored();
    return prefix + (profile ? profile->userId : QString());
}
