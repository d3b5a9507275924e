#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "platform/speechsdk/CancellationDetails.h"
#include "platform/speechsdk/EventSignal.h"
#include "platform/speechsdk/RecognitionResult.h"
#include "platform/speechsdk/RecognitionSession.h"

class AudioConfig;
class PushAudioInputStream;
class SpeechConfig;

// What speech and translation recognizers share: the three events, raised on the speech
// thread, continuous recognition over the push stream of their audio configuration, and the
// authorization token used for each new connection. Start and stop return at once and may be
// called from any thread; events may still arrive shortly after a stop.
class RecognizerBase {
public:
    virtual ~RecognizerBase();
    RecognizerBase(const RecognizerBase &) = delete;
    RecognizerBase &operator=(const RecognizerBase &) = delete;

    EventSignal<RecognitionResult> recognizing;
    EventSignal<RecognitionResult> recognized;
    EventSignal<CancellationDetails> canceled;
    // The service ended the last turn after the stream was closed or recognition stopped: it
    // has read all the audio. Not raised when the service never answers the end of the audio.
    EventSignal<QString> sessionStopped;

    void startContinuousRecognition();
    void stopContinuousRecognition();

    // Takes effect at the next connection (the service reads it only at the handshake).
    void setAuthorizationToken(const QString &token);
    QString authorizationToken() const;

    // For logs: the kind of recognizer and its connection id.
    QString description() const;

protected:
    // The session settings of config, or nullopt (and *error) without a configuration or a
    // push-stream input; extraProblem, when not empty, fails it too.
    static std::optional<RecognitionSession::Settings> settingsFor(RecognitionSession::Mode mode,
                                                                   const SpeechConfig *config,
                                                                   const AudioConfig *audio, QString *error,
                                                                   const QString &extraProblem = QString());
    RecognizerBase(const QString &kind, const RecognitionSession::Settings &settings,
                   std::shared_ptr<PushAudioInputStream> stream, const QString &token);

private:
    const QString m_kind;
    RecognitionSession *m_session; // lives on the speech thread; deleted there
};
