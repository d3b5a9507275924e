/*
 * Creates a speech recognizer once the shared settings check has accepted the configuration and
 * the audio input.
 */
#include "platform/speechsdk/SpeechRecognizer.h"

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechConfig.h"

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::fromConfig(const std::shared_ptr<SpeechConfig> &config,
                                                               const std::shared_ptr<AudioConfig> &audio,
                                                               QString *error) {
    const auto settings = settingsFor(RecognitionSession::Mode::Speech, config.get(), audio.get(), error);
    // settingsFor refuses a missing configuration or stream and fills in the error, so both
    // pointers can be dereferenced below.
    if (!settings)
        return nullptr;
    return std::shared_ptr<SpeechRecognizer>(new SpeechRecognizer(
        QStringLiteral("SpeechRecognizer"), *settings, audio->stream(), config->authorizationToken()));
}
