/*
 * Builds a translation recognizer from a configuration and an audio input, or returns null when
 * settingsFor() yields no settings.
 */
#include "platform/speechsdk/TranslationRecognizer.h"

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechTranslationConfig.h"

std::shared_ptr<TranslationRecognizer>
TranslationRecognizer::fromConfig(const std::shared_ptr<SpeechTranslationConfig> &config,
                                  const std::shared_ptr<AudioConfig> &audio, QString *error) {
    // A null config counts as one without targets, so the refusal comes from settingsFor().
    const QStringList targets = config ? config->targetLanguages() : QStringList();
    auto settings = settingsFor(RecognitionSession::Mode::Translation, config.get(), audio.get(), error,
                                targets.isEmpty() ? QStringLiteral("no target language") : QString());
    if (!settings)
        return nullptr;
    settings->targets = targets;
    // By here settingsFor() must have refused a null config or audio, since both are dereferenced.
    return std::shared_ptr<TranslationRecognizer>(new TranslationRecognizer(
        QStringLiteral("TranslationRecognizer"), *settings, audio->stream(), config->authorizationToken()));
}
