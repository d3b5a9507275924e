/*
 * Turns the party panels' edits into stored settings: each update method wraps one field
 * assignment in a callback, and edit() runs it on a freshly loaded copy, stores the result and
 * fires the change callback. Typed text is trimmed or parsed first, so an unusable font size never
 * causes a save. No settings are cached between calls, so each edit builds on what is stored at
 * that moment.
 */
#include "meeting/MeetingSettingViewModel.h"

#include "core/Defaults.h"

MeetingSettingsModel MeetingSettingViewModel::loadSettings() const {
    return MeetingSettingsModel::load();
}

void MeetingSettingViewModel::saveSettings(const MeetingSettingsModel &settings) {
    Defaults::set(MeetingSettingsModel::key(), settings);
    if (onSettingsChanged)
        onSettingsChanged(settings);
}

void MeetingSettingViewModel::edit(MeetingSide side, const std::function<void(MeetingPartySettings &)> &change) {
    MeetingSettingsModel settings = loadSettings();
    // The callback gets a reference into the local copy, so the other party's half is saved back
    // as it was loaded.
    change(side == MeetingSide::mine ? settings.mine : settings.other);
    saveSettings(settings);
}

std::optional<int> MeetingSettingViewModel::parseFontSize(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype digitsFrom = (t.front() == QLatin1Char('+') || t.front() == QLatin1Char('-')) ? 1 : 0;
    // A lone sign is not empty but has no digits, so it is refused here.
    if (digitsFrom == t.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok); // fails outside the 64-bit range
    if (!ok)
        return std::nullopt;
    // Clamping happens in 64 bits before the narrowing: 5 becomes 10, and 4294967306 becomes 48
    // instead of wrapping round to 10.
    return int(std::clamp<qlonglong>(value, kMinFontSize, kMaxFontSize));
}

void MeetingSettingViewModel::updateSpeakerName(const QString &text, MeetingSide side) {
    const QString name = text.trimmed();
    edit(side, [&](MeetingPartySettings &p) { p.speakerName = name; });
}

void MeetingSettingViewModel::updateFontSize(const QString &text, MeetingSide side) {
    const std::optional<int> size = parseFontSize(text);
    if (!size)
        return;
    edit(side, [&](MeetingPartySettings &p) { p.fontSize = *size; });
}

void MeetingSettingViewModel::updateDisplayMode(MeetingSubtitleDisplayMode mode, MeetingSide side) {
    edit(side, [&](MeetingPartySettings &p) { p.displayMode = mode; });
}

void MeetingSettingViewModel::updateOriginalTextColor(const QString &hex, MeetingSide side) {
    edit(side, [&](MeetingPartySettings &p) { p.originalTextColor = hex; });
}

void MeetingSettingViewModel::updateTranslationTextColor(const QString &hex, MeetingSide side) {
    edit(side, [&](MeetingPartySettings &p) { p.translationTextColor = hex; });
}
