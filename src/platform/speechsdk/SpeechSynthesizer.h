#pragma once

#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechSynthesisResult.h"

class AudioConfig;
class QNetworkReply;
class SpeechAudioPlayer;

// Speaks texts with the service's synthesis over HTTPS and plays the audio on the default
// output. Voice, language and output format are taken from the configuration when the
// synthesizer is made; the token can be renewed at any time.
class SpeechSynthesizer {
public:
    // Fails (nullptr, *error set) without a configuration or when the output is not the
    // speaker output.
    static std::shared_ptr<SpeechSynthesizer> fromConfig(const std::shared_ptr<SpeechConfig> &config,
                                                         const std::shared_ptr<AudioConfig> &output,
                                                         QString *error = nullptr);
    ~SpeechSynthesizer();

    // Synthesizes text and, when that succeeds, hands the audio to the output; returns once the
    // audio is there (or the synthesis failed or was stopped). Blocks the calling thread, which
    // meanwhile runs its own event loop: call it from a worker thread. Several calls may run at
    // once on different threads.
    SpeechSynthesisResult speakText(const QString &text);

    // Ends every synthesis under way (their results are Canceled) and the playback.
    void stopSpeaking();

    void setAuthorizationToken(const QString &token);
    QString authorizationToken() const;

    // The SSML document sent for text.
    static QByteArray ssml(const QString &text, const QString &language, const QString &voice);

    static constexpr int kTimeoutMs = 30000;

private:
    SpeechSynthesizer() = default;

    QString m_region;
    QString m_voice;
    QString m_language;
    SpeechSynthesisOutputFormat m_format = SpeechSynthesisOutputFormat::Raw16Khz16BitMonoPcm;
    std::shared_ptr<SpeechAudioPlayer> m_player;

    mutable QMutex m_mutex;
    QString m_token;
    QSet<QNetworkReply *> m_inFlight;
    quint64 m_stopCount = 0;
};
