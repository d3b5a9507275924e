#pragma once

#include "platform/speechsdk/RecognizerBase.h"

class AudioConfig;
class SpeechConfig;

// Continuous speech recognition in the configuration's recognition language (en-US when none
// is set). Results carry text only.
class SpeechRecognizer : public RecognizerBase {
public:
    // Fails (nullptr, *error set) without a configuration or without a push-stream input.
    static std::shared_ptr<SpeechRecognizer> fromConfig(const std::shared_ptr<SpeechConfig> &config,
                                                        const std::shared_ptr<AudioConfig> &audio,
                                                        QString *error = nullptr);

private:
    using RecognizerBase::RecognizerBase;
};
