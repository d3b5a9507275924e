#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/MeetingSettingsModel.h"
#include "speech/MeetingSide.h"

// Reads and writes the meeting window's subtitle settings ("meetingSettings") for the settings
// window and applies the party panels' edits with their input rules. Every edit reloads the
// stored value first, so it changes exactly one field of what is stored. Main thread only.
class MeetingSettingViewModel {
public:
    // Fired after every save, with the model as saved.
    std::function<void(const MeetingSettingsModel &)> onSettingsChanged;

    MeetingSettingsModel loadSettings() const;
    void saveSettings(const MeetingSettingsModel &settings);

    void updateSpeakerName(const QString &text, MeetingSide side);
    // A decimal integer (optional sign, ASCII digits) limited to 10 … 48; anything else is ignored.
    void updateFontSize(const QString &text, MeetingSide side);
    void updateDisplayMode(MeetingSubtitleDisplayMode mode, MeetingSide side);
    void updateOriginalTextColor(const QString &hex, MeetingSide side);
    void updateTranslationTextColor(const QString &hex, MeetingSide side);

    static constexpr int kMinFontSize = 10;
    static constexpr int kMaxFontSize = 48;
    // The font size a typed text stands for, or nothing when it is not a whole number.
    static std::optional<int> parseFontSize(const QString &text);

private:
    void edit(MeetingSide side, const std::function<void(MeetingPartySettings &)> &change);
};
