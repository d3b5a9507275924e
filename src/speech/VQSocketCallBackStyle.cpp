/*
 * Maps message names to enum cases and back through one table, whose index is the enum's numeric
 * value.
 */
#include "speech/VQSocketCallBackStyle.h"

#include <array>

namespace {
// Must keep the enum's order: index 5 is "SentenceEnd" because SentenceEnd = 5. A new case needs
// its name at the same position and a larger array size.
const std::array<const char *, 7> kNames{
    "StartTranscription",         "StopTranscription", "TranscriptionStarted",  "SentenceBegin",
    "TranscriptionResultChanged", "SentenceEnd",       "TranscriptionCompleted"};
}

QString messageName(VQSocketCallBackStyle style) {
    return QString::fromLatin1(kNames.at(static_cast<size_t>(style)));
}

std::optional<VQSocketCallBackStyle> socketCallBackStyle(const QString &name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (name == QLatin1String(kNames[i]))
            return static_cast<VQSocketCallBackStyle>(i);
    }
    return std::nullopt;
}
