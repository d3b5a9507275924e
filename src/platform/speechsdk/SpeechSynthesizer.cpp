/*
 * Turns text into speech with one HTTP request per call and passes the returned audio to a player.
 * Each speakText call has its own network manager and event loop on the calling thread, so calls
 * share only the token, the set of replies in flight, the stop counter and the player.
 * stopSpeaking works from another thread by raising the counter and queuing an abort to each
 * reply. The waiting call then wakes, sees the changed counter and reports a cancellation.
 */
#include "platform/speechsdk/SpeechSynthesizer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/SpeechAudioPlayer.h"
#include "platform/speechsdk/SpeechEndpoint.h"

namespace {

QString xmlEscaped(const QString &text) {
    QString out = text.toHtmlEscaped(); // & < > "
    // toHtmlEscaped leaves the apostrophe alone, but the SSML puts its attribute values in single
    // quotes, which an apostrophe would end.
    out.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return out;
}

CancellationErrorCode codeForStatus(int status) {
    switch (status) {
    case 400:
    case 415:
        return CancellationErrorCode::BadRequest;
    case 401:
        return CancellationErrorCode::AuthenticationFailure;
    case 403:
        return CancellationErrorCode::Forbidden;
    case 429:
        return CancellationErrorCode::TooManyRequests;
    case 502:
    case 503:
        return CancellationErrorCode::ServiceUnavailable;
    default:
        // A status of 0 means that no HTTP response arrived.
        return status > 0 ? CancellationErrorCode::ServiceError : CancellationErrorCode::ConnectionFailure;
    }
}

SpeechSynthesisResult canceled(CancellationErrorCode code, const QString &details) {
    SpeechSynthesisResult r;
    r.reason = ResultReason::Canceled;
    r.cancellation.reason = CancellationReason::Error;
    r.cancellation.errorCode = code;
    r.cancellation.errorDetails = details;
    return r;
}

} // namespace

std::shared_ptr<SpeechSynthesizer> SpeechSynthesizer::fromConfig(const std::shared_ptr<SpeechConfig> &config,
                                                                 const std::shared_ptr<AudioConfig> &output,
                                                                 QString *error) {
    QString problem;
    if (!config)
        problem = QStringLiteral("no speech configuration");
    else if (!output || !output->isSpeakerOutput())
        problem = QStringLiteral("synthesis plays only to the default output");
    if (error)
        *error = problem;
    if (!problem.isEmpty())
        return nullptr;
    std::shared_ptr<SpeechSynthesizer> s(new SpeechSynthesizer);
    // The settings are copied, so later changes to the configuration do not reach this
    // synthesizer. No lock is needed while no other thread has the object.
    s->m_region = config->region();
    s->m_voice = config->speechSynthesisVoiceName();
    s->m_language = config->speechSynthesisLanguage();
    s->m_format = config->speechSynthesisOutputFormat();
    s->m_token = config->authorizationToken();
    s->m_player = SpeechAudioPlayer::createDefaultOutput();
    return s;
}

SpeechSynthesizer::~SpeechSynthesizer() {
    m_player->stop();
}

void SpeechSynthesizer::setAuthorizationToken(const QString &token) {
    QMutexLocker lock(&m_mutex);
    m_token = token;
}

QString SpeechSynthesizer::authorizationToken() const {
    QMutexLocker lock(&m_mutex);
    return m_token;
}

QByteArray SpeechSynthesizer::ssml(const QString &text, const QString &language, const QString &voice) {
    const QString lang = language.isEmpty() ? QStringLiteral("en-US") : language;
    // The three values are filled in by a single arg() call, so a "%1" inside the spoken text
    // stays as it is instead of being replaced.
    return QStringLiteral("<speak version='1.0' xmlns='http://www.w3.org/2001/10/synthesis' xml:lang='%1'>"
                          "<voice name='%2'>%3</voice></speak>")
        .arg(xmlEscaped(lang), xmlEscaped(voice), xmlEscaped(text))
        .toUtf8();
}

SpeechSynthesisResult SpeechSynthesizer::speakText(const QString &text) {
    // Empty text counts as completed without a request or playback.
    if (text.isEmpty()) {
        SpeechSynthesisResult r;
        r.reason = ResultReason::SynthesizingAudioCompleted;
        return r;
    }
    QNetworkRequest request(SpeechEndpoint::synthesis(m_region));
    request.setRawHeader("Authorization", "Bearer " + authorizationToken().toUtf8());
    request.setRawHeader("Content-Type", "application/ssml+xml");
    request.setRawHeader("X-Microsoft-OutputFormat", SpeechConfig::outputFormatName(m_format).toLatin1());
    request.setRawHeader("User-Agent", "Velqo");
    // A transfer that makes no progress for this long is aborted, which also ends the wait below.
    request.setTransferTimeout(kTimeoutMs);

    QNetworkAccessManager nam;
    QEventLoop loop;
    quint64 stopsBefore;
    QNetworkReply *reply;
    {
        // Reading the counter, posting and registering happen under one lock. A concurrent stop
        // therefore comes either wholly before this request, and leaves it alone, or after it, and
        // finds the reply in the set.
        QMutexLocker lock(&m_mutex);
        stopsBefore = m_stopCount;
        reply = nam.post(request, ssml(text, m_language, m_voice));
        m_inFlight.insert(reply);
    }
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit its signal again, and the loop would wait
    // forever. An abort queued before the loop starts is delivered once it runs.
    if (!reply->isFinished())
        loop.exec();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply is closed, and reading from it would only produce a warning.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QNetworkReply::NetworkError netError = reply->error();
    const QString errorText = reply->errorString();
    bool stopped;
    {
        QMutexLocker lock(&m_mutex);
        // Must come before the delete, since stopSpeaking uses every pointer in the set.
        m_inFlight.remove(reply);
        stopped = m_stopCount != stopsBefore;
    }
    delete reply;

    // Checked ahead of the status, so a stop that arrives after the response but before the reply
    // is unregistered still cancels the result and skips playback.
    if (stopped)
        return canceled(CancellationErrorCode::NoError, QStringLiteral("Synthesis was stopped."));
    if (status < 200 || status > 299 || (netError != QNetworkReply::NoError && status == 0)) {
        const QString details =
            status > 0 ? QStringLiteral("HTTP %1: %2").arg(status).arg(QString::fromUtf8(body.left(200)))
                       : QStringLiteral("Connection failed: %1").arg(errorText);
        return canceled(codeForStatus(status), details.trimmed());
    }

    // A body of 64000 bytes, for instance, gives a duration of 2000 ms.
    SpeechSynthesisResult r;
    r.reason = ResultReason::SynthesizingAudioCompleted;
    r.audioData = body;
    // 16 kHz, 16-bit mono: 32 bytes per millisecond.
    r.audioDuration = std::chrono::milliseconds(body.size() / 32);
    m_player->play(body);
    return r;
}

void SpeechSynthesizer::stopSpeaking() {
    {
        QMutexLocker lock(&m_mutex);
        // A counter rather than a flag: each call compares it with its own starting value, so
        // nobody has to reset it and later calls are unaffected.
        ++m_stopCount;
        // Each reply is removed under this lock before it is deleted, so it is alive here.
        for (QNetworkReply *reply : std::as_const(m_inFlight))
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    }
    m_player->stop();
}
