/*
 * Gives a recognizer its events and a thread-independent front: calls are forwarded to a
 * RecognitionSession on the speech thread, and settingsFor() checks the configuration from which
 * such a session is built.
 */
#include "platform/speechsdk/RecognizerBase.h"

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechConfig.h"

RecognizerBase::RecognizerBase(const QString &kind, const RecognitionSession::Settings &settings,
                               std::shared_ptr<PushAudioInputStream> stream, const QString &token)
    : m_kind(kind) {
    RecognitionSession::Events events{recognizing, recognized, canceled, sessionStopped};
    // Has no parent, since the session moves itself to the speech thread; the destructor has to
    // release it.
    m_session = new RecognitionSession(settings, events, std::move(stream), token);
}

RecognizerBase::~RecognizerBase() {
    // Handlers are removed before the session goes, because deleteLater() merely queues its
    // deletion on the speech thread and returns at once.
    recognizing.disconnectAll();
    recognized.disconnectAll();
    canceled.disconnectAll();
    sessionStopped.disconnectAll();
    m_session->deleteLater();
}

void RecognizerBase::startContinuousRecognition() {
    m_session->requestStart();
}

void RecognizerBase::stopContinuousRecognition() {
    m_session->requestStop();
}

void RecognizerBase::setAuthorizationToken(const QString &token) {
    m_session->setAuthorizationToken(token);
}

QString RecognizerBase::authorizationToken() const {
    return m_session->authorizationToken();
}

QString RecognizerBase::description() const {
    return QStringLiteral("%1(connection %2)").arg(m_kind, m_session->connectionId());
}

// Reports the first problem found, in the order configuration, extraProblem, audio. On success
// error is set to an empty string. The targets stay empty here, so a translation caller has to
// fill them in.
std::optional<RecognitionSession::Settings>
RecognizerBase::settingsFor(RecognitionSession::Mode mode, const SpeechConfig *config,
                            const AudioConfig *audio, QString *error, const QString &extraProblem) {
    QString problem;
    if (!config)
        problem = QStringLiteral("no speech configuration");
    else if (!extraProblem.isEmpty())
        problem = extraProblem;
    else if (!audio || !audio->stream())
        problem = QStringLiteral("no push-stream audio input");
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return std::nullopt;
    RecognitionSession::Settings settings;
    settings.mode = mode;
    settings.region = config->region();
    settings.language = config->speechRecognitionLanguage();
    return settings;
}
