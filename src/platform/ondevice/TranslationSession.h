#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "platform/ondevice/OnDeviceResult.h"

// On-device translation for one language pair. Completions run once, on the main thread.
class TranslationSession {
public:
    virtual ~TranslationSession() = default;

    // Makes the pair usable: may ask the user to download its model, in a dialog over the
    // window of the view the session was made for. Succeeds also when the user declines;
    // whether the model is installed is then asked of the engine's availability.
    virtual void prepareTranslation(std::function<void(std::optional<OnDeviceError>)> done) = 0;
    // Translates one text: the target text, or an error (a cancellation after `cancel`).
    virtual void translate(const QString &text, std::function<void(OnDeviceResult<QString>)> done) = 0;
    // Ends the session; pending and later translations fail with a cancellation.
    virtual void cancel() = 0;
};
