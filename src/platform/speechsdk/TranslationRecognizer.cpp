#include "platform/speechsdk/TranslationRecognizer.h"

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechTranslationConfig.h"

std::shared_ptr<TranslationRecognizer>
TranslationRecognizer::fromConfig(const std::shared_ptr<SpeechTranslationConfig> &config,
                                  const std::shared_ptr<AudioConfig> &audio, QString *error) {
    QString problem;
    if (!config)
        problem = QStringLiteral("no translation configuration");
    else if (config->targetLanguages().isEmpty())
        problem = QStringLiteral("no target language");
    else if (!audio || !audio->stream())
        problem = QStringLiteral("no push-stream audio input");
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return nullptr;
    RecognitionSession::Settings settings;
    settings.mode = RecognitionSession::Mode::Translation;
    settings.region = config->region();
    settings.language = config->speechRecognitionLanguage();
    settings.targets = config->targetLanguages();
    return std::shared_ptr<TranslationRecognizer>(new TranslationRecognizer(
        QStringLiteral("TranslationRecognizer"), settings, audio->stream(), config->authorizationToken()));
}
