#pragma once

#include <QStringList>

#include "platform/speechsdk/SpeechConfig.h"

// A speech configuration for translation: the recognition language plus the target languages.
class SpeechTranslationConfig : public SpeechConfig {
public:
    // Fails like SpeechConfig::fromAuthorizationToken.
    static std::shared_ptr<SpeechTranslationConfig>
    fromAuthorizationToken(const QString &token, const QString &region, QString *error = nullptr);

    void addTargetLanguage(const QString &language);
    QStringList targetLanguages() const;

private:
    using SpeechConfig::SpeechConfig;
    QStringList m_targets;
};
