#pragma once

#include <QMutex>
#include <QString>

#include <memory>

// Output formats of synthesis; only the raw PCM format the players take is offered.
enum class SpeechSynthesisOutputFormat { Raw16Khz16BitMonoPcm = 15 };

// Settings of a speech session: the authorization token and service region it connects with,
// the recognition language and, for synthesis, voice, language and output format. Every
// member may be read and changed from any thread.
class SpeechConfig {
public:
    // Fails (nullptr, *error set) on an empty token or a region that is empty or not a plain
    // region name (letters, digits and '-').
    static std::shared_ptr<SpeechConfig> fromAuthorizationToken(const QString &token, const QString &region,
                                                                QString *error = nullptr);
    virtual ~SpeechConfig() = default;

    QString region() const;

    QString authorizationToken() const;
    void setAuthorizationToken(const QString &token);

    QString speechRecognitionLanguage() const;
    void setSpeechRecognitionLanguage(const QString &language);

    QString speechSynthesisVoiceName() const;
    void setSpeechSynthesisVoiceName(const QString &voice);
    QString speechSynthesisLanguage() const;
    void setSpeechSynthesisLanguage(const QString &language);
    SpeechSynthesisOutputFormat speechSynthesisOutputFormat() const;
    void setSpeechSynthesisOutputFormat(SpeechSynthesisOutputFormat format);
    // The service's name of the format, e.g. "raw-16khz-16bit-mono-pcm".
    static QString outputFormatName(SpeechSynthesisOutputFormat format);

protected:
    SpeechConfig(const QString &token, const QString &region);
    // The shared check of fromAuthorizationToken: "" when token and region can be used.
    static QString validate(const QString &token, const QString &region);

    mutable QMutex m_mutex;

private:
    QString m_token;
    const QString m_region;
    QString m_recognitionLanguage;
    QString m_voiceName;
    QString m_synthesisLanguage;
    SpeechSynthesisOutputFormat m_outputFormat = SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm;
};
