#pragma once

#include "platform/speechsdk/RecognizerBase.h"

class AudioConfig;
class SpeechTranslationConfig;

// Continuous speech translation from the configuration's recognition language into its target
// languages. Results carry the recognised text and a map target language -> translation.
class TranslationRecognizer : public RecognizerBase {
public:
    // Fails (nullptr, *error set) without a configuration, without a target language or
    // without a push-stream input.
    static std::shared_ptr<TranslationRecognizer>
    fromConfig(const std::shared_ptr<SpeechTranslationConfig> &config,
               const std::shared_ptr<AudioConfig> &audio, QString *error = nullptr);

private:
    using RecognizerBase::RecognizerBase;
};
