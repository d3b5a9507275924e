#pragma once

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

#include "core/TypedKey.h"

// Server feature switches from GET /api/SysConfig/GetSysSwitch, stored under "systemSwitch".
struct SystemSysSwitchModel {
    int gjModel = 0; // 2: the live page's third type asks for language lists of type 1
    int huaweiOpen = 0;
    int marketPage = 0;
    int txtModel = 0;

    // From the reply's "result": each member read as an integer, absent or null gives 0.
    static SystemSysSwitchModel fromReply(const QJsonValue &result);

    QJsonObject toJson() const;
    static std::optional<SystemSysSwitchModel> fromJson(const QJsonValue &value);
    bool operator==(const SystemSysSwitchModel &) const = default;

    static const TypedKey<SystemSysSwitchModel> &key(); // "systemSwitch", optional
};
