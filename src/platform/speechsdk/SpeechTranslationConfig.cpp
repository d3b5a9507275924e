/*
 * Adds a list of target languages to the speech settings, guarded by the mutex inherited from the
 * base class and created after the same validation.
 */
#include "platform/speechsdk/SpeechTranslationConfig.h"

std::shared_ptr<SpeechTranslationConfig>
SpeechTranslationConfig::fromAuthorizationToken(const QString &token, const QString &region, QString *error) {
    const QString problem = validate(token, region);
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return nullptr;
    return std::shared_ptr<SpeechTranslationConfig>(new SpeechTranslationConfig(token, region));
}

void SpeechTranslationConfig::addTargetLanguage(const QString &language) {
    QMutexLocker lock(&m_mutex);
    // Empty and repeated languages are ignored; the others keep the order in which they were first
    // added.
    if (!language.isEmpty() && !m_targets.contains(language))
        m_targets.append(language);
}

QStringList SpeechTranslationConfig::targetLanguages() const {
    QMutexLocker lock(&m_mutex);
    return m_targets;
}
