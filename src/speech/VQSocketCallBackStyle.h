#pragma once

#include <QString>

#include <optional>

// The message names of the real-time transcription protocol; each case's text is its name.
enum class VQSocketCallBackStyle {
    StartTranscription = 0,
    StopTranscription = 1,
    TranscriptionStarted = 2,
    SentenceBegin = 3,
    TranscriptionResultChanged = 4,
    SentenceEnd = 5,
    TranscriptionCompleted = 6,
};

QString messageName(VQSocketCallBackStyle style);
// The case of a message name; none for a name that is no case.
std::optional<VQSocketCallBackStyle> socketCallBackStyle(const QString &name);
