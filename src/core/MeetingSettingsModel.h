#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

#include "core/TypedKey.h"

enum class MeetingSubtitleLayout { horizontal = 0, vertical = 1 };
enum class MeetingSubtitleDisplayMode { translationOnly = 0, sourceOnly = 1, bilingual = 2 };

// The style of one party's subtitle list in the meeting window.
struct MeetingPartySettings {
    QString speakerName;
    int fontSize = 16;
    MeetingSubtitleDisplayMode displayMode = MeetingSubtitleDisplayMode::bilingual;
    QString originalTextColor = QStringLiteral("#DEDEDE");
    QString translationTextColor = QStringLiteral("#77B971");

    QJsonObject toJson() const;
    static std::optional<MeetingPartySettings> fromJson(const QJsonValue &value);
    bool operator==(const MeetingPartySettings &) const = default;
};

// The meeting window's subtitle settings, one value for every user under "meetingSettings".
struct MeetingSettingsModel {
    MeetingSubtitleLayout layout = MeetingSubtitleLayout::horizontal;
    QString backgroundColor = QStringLiteral("#1D1E1F");
    MeetingPartySettings mine;
    MeetingPartySettings other;

    QJsonObject toJson() const;
    static std::optional<MeetingSettingsModel> fromJson(const QJsonValue &value);
    bool operator==(const MeetingSettingsModel &) const = default;

    static MeetingSettingsModel defaultModel() { return {}; }
    static const TypedKey<MeetingSettingsModel> &key();

    // The model with the old background "#4A4A4A" (any case) turned into "#1D1E1F".
    static MeetingSettingsModel migrated(const MeetingSettingsModel &model);
    // Reads "meetingSettings", migrates it and writes it back when the background changed.
    static MeetingSettingsModel load();
};
