/*
 * Moves the switch record between the server reply, memory and the stored JSON. Replies go through
 * the lenient reader, so a partial reply still gives a usable record, while the stored copy goes
 * through the strict one and is accepted whole or not at all.
 */
#include "core/SystemSysSwitchModel.h"

#include "core/JsonFields.h"

SystemSysSwitchModel SystemSysSwitchModel::fromReply(const QJsonValue &result) {
    const QJsonObject o = result.toObject();
    SystemSysSwitchModel m;
    m.gjModel = int(Lenient::integer(o, QStringLiteral("gjModel")));
    m.huaweiOpen = int(Lenient::integer(o, QStringLiteral("huaweiOpen")));
    m.marketPage = int(Lenient::integer(o, QStringLiteral("marketPage")));
    m.txtModel = int(Lenient::integer(o, QStringLiteral("txtModel")));
    return m;
}

// These names must match the ones fromJson reads; a name changed on one side only makes the stored
// record unreadable.
QJsonObject SystemSysSwitchModel::toJson() const {
    return {
        {"gjModel", gjModel}, {"huaweiOpen", huaweiOpen}, {"marketPage", marketPage}, {"txtModel", txtModel}};
}

std::optional<SystemSysSwitchModel> SystemSysSwitchModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    SystemSysSwitchModel m;
    m.gjModel = int(r.integer(QStringLiteral("gjModel")));
    m.huaweiOpen = int(r.integer(QStringLiteral("huaweiOpen")));
    m.marketPage = int(r.integer(QStringLiteral("marketPage")));
    m.txtModel = int(r.integer(QStringLiteral("txtModel")));
    // One check after all the reads covers every member, so a half-filled m never leaves the
    // function.
    if (!r.ok())
        return std::nullopt;
    return m;
}

const TypedKey<SystemSysSwitchModel> &SystemSysSwitchModel::key() {
    static const TypedKey<SystemSysSwitchModel> k{QStringLiteral("systemSwitch")};
    return k;
}
