#pragma once

#include <memory>

#include "platform/ondevice/SpeechEngine.h"
#include "platform/ondevice/TranslationEngine.h"

// The on-device speech and translation engines the live translation service runs on.
struct OnDeviceEngines {
    std::shared_ptr<SpeechEngine> speech;
    std::shared_ptr<TranslationEngine> translation;

    // The system's engines. Linux has none: transcription reports itself unavailable, there
    // are no locales or languages and every pair is unsupported.
    static OnDeviceEngines system();
};
