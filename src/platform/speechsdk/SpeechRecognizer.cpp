#include "platform/speechsdk/SpeechRecognizer.h"

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechConfig.h"

std::shared_ptr<SpeechRecognizer> SpeechRecognizer::fromConfig(const std::shared_ptr<SpeechConfig> &config,
                                                               const std::shared_ptr<AudioConfig> &audio,
                                                               QString *error) {
    QString problem;
    if (!config)
        problem = QStringLiteral("no speech configuration");
    else if (!audio || !audio->stream())
        problem = QStringLiteral("no push-stream audio input");
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return nullptr;
    RecognitionSession::Settings settings;
    settings.mode = RecognitionSession::Mode::Speech;
    settings.region = config->region();
    settings.language = config->speechRecognitionLanguage();
    return std::shared_ptr<SpeechRecognizer>(new SpeechRecognizer(
        QStringLiteral("SpeechRecognizer"), settings, audio->stream(), config->authorizationToken()));
}
