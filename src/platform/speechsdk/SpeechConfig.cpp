/*
 * Holds the settings of a speech session behind one mutex, so that any thread can read or change
 * them while connections are being set up. Objects come from a factory that validates token and
 * region first. Getters return copies taken under the lock, so a caller keeps the value it read
 * even if a setter runs right after.
 */
#include "platform/speechsdk/SpeechConfig.h"

#include <QRegularExpression>

SpeechConfig::SpeechConfig(const QString &token, const QString &region)
    : m_token(token)
    , m_region(region) {}

QString SpeechConfig::validate(const QString &token, const QString &region) {
    if (token.isEmpty())
        return QStringLiteral("invalid authorization token: empty");
    if (region.isEmpty())
        return QStringLiteral("invalid region: empty");
    // The region becomes part of the service's host name: nothing but a plain name may pass.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9-]{1,63}$"));
    // For example "westeurope" passes, while "a.b" fails at the dot and would otherwise change the
    // host.
    if (!plain.match(region).hasMatch())
        return QStringLiteral("invalid region: not a region name");
    return QString();
}

std::shared_ptr<SpeechConfig> SpeechConfig::fromAuthorizationToken(const QString &token,
                                                                   const QString &region, QString *error) {
    const QString problem = validate(token, region);
    // Written on success too, where it clears what an earlier failure left in the caller's string.
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return nullptr;
    // The constructor is protected, which std::make_shared cannot reach.
    return std::shared_ptr<SpeechConfig>(new SpeechConfig(token, region));
}

// Needs no lock: the region is const and set once in the constructor.
QString SpeechConfig::region() const {
    return m_region;
}

QString SpeechConfig::authorizationToken() const {
    QMutexLocker lock(&m_mutex);
    return m_token;
}

void SpeechConfig::setAuthorizationToken(const QString &token) {
    QMutexLocker lock(&m_mutex);
    m_token = token;
}

QString SpeechConfig::speechRecognitionLanguage() const {
    QMutexLocker lock(&m_mutex);
    return m_recognitionLanguage;
}

void SpeechConfig::setSpeechRecognitionLanguage(const QString &language) {
    QMutexLocker lock(&m_mutex);
    m_recognitionLanguage = language;
}

QString SpeechConfig::speechSynthesisVoiceName() const {
    QMutexLocker lock(&m_mutex);
    return m_voiceName;
}

void SpeechConfig::setSpeechSynthesisVoiceName(const QString &voice) {
    QMutexLocker lock(&m_mutex);
    m_voiceName = voice;
}

QString SpeechConfig::speechSynthesisLanguage() const {
    QMutexLocker lock(&m_mutex);
    return m_synthesisLanguage;
}

void SpeechConfig::setSpeechSynthesisLanguage(const QString &language) {
    QMutexLocker lock(&m_mutex);
    m_synthesisLanguage = language;
}

SpeechSynthesisOutputFormat SpeechConfig::speechSynthesisOutputFormat() const {
    QMutexLocker lock(&m_mutex);
    return m_outputFormat;
}

void SpeechConfig::setSpeechSynthesisOutputFormat(SpeechSynthesisOutputFormat format) {
    QMutexLocker lock(&m_mutex);
    m_outputFormat = format;
}

QString SpeechConfig::outputFormatName(SpeechSynthesisOutputFormat format) {
    // There is no default label, so compilers can warn when a new format lacks a case; the return
    // below covers values outside the enum.
    switch (format) {
    case SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm:
        return QStringLiteral("raw-16khz-16bit-mono-pcm");
    }
    return QStringLiteral("raw-16khz-16bit-mono-pcm");
}
