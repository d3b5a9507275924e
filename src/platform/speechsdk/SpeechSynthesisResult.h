#pragma once

#include <QByteArray>

#include <chrono>

#include "platform/speechsdk/CancellationDetails.h"
#include "platform/speechsdk/ResultReason.h"

// The outcome of one synthesis: the audio (raw PCM in the configured format) and its length,
// or ResultReason::Canceled with the cancellation's details.
struct SpeechSynthesisResult {
    ResultReason reason = ResultReason::Canceled;
    QByteArray audioData;
    std::chrono::milliseconds audioDuration{0};
    CancellationDetails cancellation;
};
