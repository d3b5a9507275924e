/*
 * Encodes the meeting settings as JSON, decodes them strictly and replaces an outdated background
 * on load. Enums are stored as integers and range-checked before the cast. The outer record reads
 * both parties through take(), so a party that fails to decode rejects the whole model.
 */
#include "core/MeetingSettingsModel.h"

#include "core/Defaults.h"
#include "core/JsonFields.h"

QJsonObject MeetingPartySettings::toJson() const {
    return {{"speakerName", speakerName},
            {"fontSize", fontSize},
            {"displayMode", int(displayMode)},
            {"originalTextColor", originalTextColor},
            {"translationTextColor", translationTextColor}};
}

std::optional<MeetingPartySettings> MeetingPartySettings::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    MeetingPartySettings m;
    m.speakerName = r.string("speakerName");
    m.fontSize = int(r.integer("fontSize"));
    // The raw number is held apart until it is checked: 0 to 2 map to the three modes, while 3 or
    // -1 rejects the record instead of producing an unnamed enum value.
    const qint64 mode = r.integer("displayMode");
    m.originalTextColor = r.colour("originalTextColor");
    m.translationTextColor = r.colour("translationTextColor");
    // A failed read yields 0, itself a valid mode, so ok() has to be tested along with the range.
    if (!r.ok() || mode < 0 || mode > 2)
        return std::nullopt;
    m.displayMode = MeetingSubtitleDisplayMode(mode);
    return m;
}

QJsonObject MeetingSettingsModel::toJson() const {
    return {{"layout", int(layout)},
            {"backgroundColor", backgroundColor},
            {"mine", mine.toJson()},
            {"other", other.toJson()}};
}

std::optional<MeetingSettingsModel> MeetingSettingsModel::fromJson(const QJsonValue &value) {
    StrictReader r(value);
    MeetingSettingsModel m;
    const qint64 layout = r.integer("layout");
    m.backgroundColor = r.colour("backgroundColor");
    m.mine = r.take<MeetingPartySettings>("mine");
    m.other = r.take<MeetingPartySettings>("other");
    if (!r.ok() || layout < 0 || layout > 1)
        return std::nullopt;
    m.layout = MeetingSubtitleLayout(layout);
    return m;
}

const TypedKey<MeetingSettingsModel> &MeetingSettingsModel::key() {
    static const TypedKey<MeetingSettingsModel> k{QStringLiteral("meetingSettings"), false, defaultModel()};
    return k;
}

MeetingSettingsModel MeetingSettingsModel::migrated(const MeetingSettingsModel &model) {
    MeetingSettingsModel m = model;
    if (m.backgroundColor.compare(QLatin1String("#4A4A4A"), Qt::CaseInsensitive) == 0)
        m.backgroundColor = QStringLiteral("#1D1E1F");
    return m;
}

MeetingSettingsModel MeetingSettingsModel::load() {
    const MeetingSettingsModel stored = Defaults::value(key());
    const MeetingSettingsModel m = migrated(stored);
    // Comparing the backgrounds is enough because migrated() changes nothing else; once the new
    // colour is stored, later loads skip the write.
    if (m.backgroundColor != stored.backgroundColor)
        Defaults::set(key(), m);
    return m;
}
