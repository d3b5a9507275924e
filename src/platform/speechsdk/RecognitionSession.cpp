/*
 * Carries pushed audio to the speech service over a WebSocket and turns its replies into events,
 * as a state machine with the states Idle, Connecting, Open and Ending. Public requests queue
 * start() and stop() to the speech thread, which owns the state, the timers and the link. A
 * connection opens with beginTurn(), then audio goes out either through sendPushed() on the
 * pushing thread or through pumpAudio() on the speech thread, and m_sendMutex keeps both in order.
 * Replies run through onTextMessage() and handle() to the deliver methods. finish() returns the
 * session to Idle.
 */
#include "platform/speechsdk/RecognitionSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QUrl>

#include "platform/dispatch/DelayTimer.h"
#include "platform/json/Lenient.h"
#include "platform/log/LogPrint.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechEndpoint.h"
#include "platform/speechsdk/SpeechMessage.h"
#include "platform/speechsdk/SpeechServiceThread.h"
#include "platform/speechsdk/WebSocketLink.h"

namespace {

// The audio source described here has to agree with the PCM the stream carries: 16 kHz, 16 bits,
// one channel.
const QByteArray kSpeechConfig =
    R"({"context":{"system":{"name":"SpeechSDK","version":"1.52.0","build":"Velqo","lang":"C++"},)"
    R"("os":{"platform":"Linux","name":"unknown","version":"unknown"},)"
    R"("audio":{"source":{"bitspersample":16,"channelcount":1,"connectivity":"Unknown",)"
    R"("manufacturer":"Velqo","model":"PushStream","samplerate":16000,"type":"Stream"}}},)"
    R"("recognition":"conversation"})";

const QString kJson = QStringLiteral("application/json");

// A JSON string literal for text (quotes included).
QByteArray jsonText(const QString &text) {
    // A QJsonDocument holds an array or an object, not a bare string, so the text is wrapped in a
    // one-element array and the brackets are cut off: ["a\"b"] becomes "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// Percent-encoding leaves ASCII only, so the Latin-1 conversion loses nothing. A joined target
// list de,fr becomes de%2Cfr.
QString encode(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

RecognitionSession::RecognitionSession(const Settings &settings, const Events &events,
                                       std::shared_ptr<PushAudioInputStream> stream, const QString &token)
    : m_settings(settings)
    , m_events(events)
    , m_stream(std::move(stream))
    , m_connectionId(SpeechMessage::newId())
    , m_token(token)
    , m_sendTimer(this)
    , m_makeTimer([] { return std::make_unique<QtDelayTimer>(); }) {
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &RecognitionSession::pumpAudio);
    // m_sendTimer moves along because it is a child of this object. The other timers do not exist
    // yet; start() makes them on the speech thread.
    moveToThread(SpeechServiceThread::thread());
}

void RecognitionSession::setTimerFactory(TimerFactory make) {
    QMutexLocker lock(&m_timerFactoryMutex);
    m_makeTimer = std::move(make);
}

int RecognitionSession::backOffMs(int failures) {
    // Failures 1, 2 and 4 give 500, 1000 and 4000 ms. The shift stops at 16, where 500 << 16 =
    // 32768000 still fits an int.
    return failures <= 0 ? 0 : kFirstBackOffMs << std::min(failures - 1, 16);
}

RecognitionSession::~RecognitionSession() {
    // Has to come first: it waits for a sendPushed() under way, and the reader it removes holds a
    // pointer to this object.
    m_stream->setDirectReader({});
    dropSocket();
}

void RecognitionSession::setAuthorizationToken(const QString &token) {
    QMutexLocker lock(&m_tokenMutex);
    m_token = token;
}

QString RecognitionSession::authorizationToken() const {
    QMutexLocker lock(&m_tokenMutex);
    return m_token;
}

void RecognitionSession::requestStart() {
    QMetaObject::invokeMethod(this, &RecognitionSession::start, Qt::QueuedConnection);
}

void RecognitionSession::requestStop() {
    QMetaObject::invokeMethod(this, &RecognitionSession::stop, Qt::QueuedConnection);
}

void RecognitionSession::start() {
    // A second start while a session runs is ignored, so the notifier and the link are not made
    // twice.
    if (m_state != State::Idle)
        return;
    // Made here rather than in the constructor so that they belong to the speech thread; later
    // starts reuse them.
    if (!m_endTimer) {
        QMutexLocker lock(&m_timerFactoryMutex);
        m_endTimer = m_makeTimer();
        m_reconnectTimer = m_makeTimer();
        m_connectTimer = m_makeTimer();
        m_healthyTimer = m_makeTimer();
    }
    m_everOpened = false;
    m_failedConnects = 0;
    // Audio the pushing thread could not send waits in the stream; its send runs from a zero
    // timer, after the loop has read what the service said in the same turn.
    m_audioWake = new QSocketNotifier(m_stream->readerWakeFd(), QSocketNotifier::Read, this);
    // The wake-up is cleared before the timer leads to a take, so a write in between wakes the
    // reader again. Several wake-ups before the timer fires restart it and end in one pumpAudio().
    connect(m_audioWake, &QSocketNotifier::activated, this, [this] {
        m_stream->acknowledgeWake();
        m_sendTimer.start(0);
    });
    // Set before any connection is open: sendPushed() refuses chunks until onConnected() allows
    // direct sending, so early audio waits in the stream.
    m_stream->setDirectReader([this](const QByteArray &chunk) { return sendPushed(chunk); });
    connectSocket();
}

void RecognitionSession::stop() {
    switch (m_state) {
    case State::Idle:
    case State::Ending:
        return;
    // This state also covers the back-off wait between two connections. No turn is open to be
    // ended, so the session finishes at once, without sessionStopped.
    case State::Connecting:
        finish();
        return;
    case State::Open:
        // Waiting audio has to go out before endStream() sends the message that ends it.
        flushAudio();
        endStream();
        return;
    }
}

QString RecognitionSession::query() const {
    QStringList items;
    const QString language = m_settings.language.isEmpty() ? QStringLiteral("en-US") : m_settings.language;
    if (m_settings.mode == Mode::Speech) {
        items << "language=" + encode(language) << QStringLiteral("format=simple");
    } else {
        items << "from=" + encode(language) << "to=" + encode(m_settings.targets.join(QLatin1Char(',')))
              << QStringLiteral("scenario=conversation") << QStringLiteral("profanity=raw");
    }
    items << "X-ConnectionId=" + m_connectionId;
    return items.join(QLatin1Char('&'));
}

void RecognitionSession::connectSocket() {
    // Also turns direct sending off, so chunks pushed during the handshake wait in the stream.
    dropSocket();
    m_state = State::Connecting;
    m_healthy = false;
    auto *link = new WebSocketLink(this);
    {
        QMutexLocker lock(&m_timerFactoryMutex);
        link->setTimerFactory(m_makeTimer);
    }
    connect(link, &WebSocketLink::connected, this, &RecognitionSession::onConnected);
    connect(link, &WebSocketLink::failed, this,
            [this, link] { onConnectFailed(link->handshakeStatus(), link->errorString()); });
    connect(link, &WebSocketLink::disconnected, this, &RecognitionSession::onClosed);
    connect(link, &WebSocketLink::textMessageReceived, this, &RecognitionSession::onTextMessage);
    {
        // The pushing thread reads m_link in sendPushed(), so the pointer changes under the lock.
        QMutexLocker lock(&m_sendMutex);
        m_link = link;
    }
    // The signals are connected by now, so an early failure is not missed. The token is read
    // afresh, which is how a renewed one reaches the next connection.
    link->open(SpeechEndpoint::recognition(m_settings.region, query()),
               {{"Authorization", "Bearer " + authorizationToken().toUtf8()},
                {"X-ConnectionId", m_connectionId.toLatin1()}});
    // Status 0 is no HTTP status, so a timeout counts as an ordinary connection failure, not as a
    // refused token.
    m_connectTimer->start(kConnectTimeoutMs, [this] {
        onConnectFailed(0,
                        QStringLiteral("the handshake timed out after %1 s").arg(kConnectTimeoutMs / 1000));
    });
}

void RecognitionSession::onConnected() {
    m_connectTimer->stop();
    m_state = State::Open;
    m_everOpened = true;
    m_healthyTimer->start(kHealthyMs, [this] { m_healthy = true; });
    // The order matters: the opening messages must precede any audio, so direct sending is allowed
    // only after them. Audio that piled up during the handshake follows, and newer chunks queue
    // behind it as long as some still waits.
    beginTurn(true);
    setDirectSending(true);
    pumpAudio();
}

void RecognitionSession::onConnectFailed(int status, const QString &errorText) {
    m_connectTimer->stop();
    dropSocket();
    // A refused token ends the session even after earlier connections worked; no back-off is
    // tried.
    if (status == 401 || status == 403) {
        cancel(CancellationErrorCode::AuthenticationFailure,
               QStringLiteral("WebSocket upgrade failed: authentication error (%1). Check the authorization "
                              "token and the region.")
                   .arg(status));
        return;
    }
    const QString details = QStringLiteral("Connection failed: %1").arg(errorText);
    // Until one connection has opened, a failure is reported at once; retries are for sessions
    // that had been running.
    if (!m_everOpened) {
        cancel(CancellationErrorCode::ConnectionFailure, details);
        return;
    }
    reconnectOrGiveUp(true, details);
}

void RecognitionSession::onClosed() {
    // Close codes stay plain numbers: a peer may send any of 1000-4999.
    const int code = m_link ? int(m_link->closeCode()) : 1006;
    // Everything needed from the link is read before dropSocket() clears m_link. Without a link
    // the code is 1006, which WebSocket reserves for a connection lost without a close frame.
    const QString reason = m_link ? m_link->closeReason() : QString();
    const bool gaveUp = m_link && m_link->gaveUp();
    const bool closedHere = m_link && m_link->closedHere();
    const QString lost = m_link ? m_link->errorString() : QString();
    dropSocket();
    m_healthyTimer->stop();
    // The audio had already been ended, so there is nothing to reconnect for. The session finishes
    // without sessionStopped, since no turn.end came.
    if (m_state == State::Ending) {
        finish();
        return;
    }
    if (gaveUp) {
        cancel(CancellationErrorCode::ConnectionFailure, QStringLiteral("Connection lost: %1.").arg(lost));
        return;
    }
    const QString by = closedHere ? QStringLiteral("The connection was closed")
                                  : QStringLiteral("The service closed the connection");
    // Codes 1000, 1006 and 1011 lead to a new connection, counted as a failure unless this one had
    // stayed open kHealthyMs. The others cancel; after 1007 a new connection would send the same
    // settings again.
    switch (code) {
    case 1000:
    case 1006:
    case 1011:
        // The service ends connections after a while; carry on with a new one.
        reconnectOrGiveUp(!m_healthy, QStringLiteral("%1 (code %2).").arg(by).arg(code));
        return;
    case 1007:
        cancel(CancellationErrorCode::BadRequestParameters,
               QStringLiteral("%1: invalid request parameters (code 1007). %2").arg(by, reason).trimmed());
        return;
    default:
        cancel(CancellationErrorCode::ConnectionFailure,
               QStringLiteral("%1 (code %2). %3").arg(by).arg(code).arg(reason).trimmed());
        return;
    }
}

void RecognitionSession::reconnectOrGiveUp(bool failed, const QString &why) {
    // Failures in a row wait 500, 1000, 2000 and 4000 ms; the fifth exceeds kMaxFailedReconnects
    // and cancels. A healthy connection that ended sets the count to 0, which gives a delay of 0.
    m_failedConnects = failed ? m_failedConnects + 1 : 0;
    if (m_failedConnects > kMaxFailedReconnects) {
        cancel(CancellationErrorCode::ConnectionFailure,
               QStringLiteral("Gave up after %1 failed reconnections in a row. %2")
                   .arg(kMaxFailedReconnects)
                   .arg(why));
        return;
    }
    const int delay = backOffMs(m_failedConnects);
    logPrint(QStringLiteral("speech: reconnecting in %1 ms (failure %2 of %3): %4")
                 .arg(delay)
                 .arg(m_failedConnects)
                 .arg(kMaxFailedReconnects)
                 .arg(why.left(200)));
    // During the wait this state makes stop() finish at once and keeps pumpAudio() from taking
    // audio out of the stream.
    m_state = State::Connecting;
    m_reconnectTimer->start(delay, [this] { connectSocket(); });
}

void RecognitionSession::beginTurn(bool newConnection) {
    // One lock spans all the opening messages, so no pushed chunk can slip in between them or
    // carry the new request id too early.
    QMutexLocker lock(&m_sendMutex);
    // The new id also makes onTextMessage() drop late messages that carry the previous turn's id.
    m_requestId = SpeechMessage::newId();
    m_audioHeaderStart = SpeechMessage::audioHeaderStart(m_requestId);
    // The configuration goes once per connection; a further turn on the same connection starts
    // with speech.context.
    if (newConnection)
        sendText(QStringLiteral("speech.config"), kJson, kSpeechConfig);
    sendText(QStringLiteral("speech.context"), kJson, speechContext());
    // The WAV header is the turn's first audio message and the one that names a content type; the
    // chunks after it go without.
    sendAudio(SpeechMessage::wavHeader(), QStringLiteral("audio/x-wav"));
}

// Builds the JSON by joining fixed text with the values that vary. Those pass through jsonText(),
// so quotes in a language name cannot break the document. Targets de and fr end up as
// "targetLanguages":["de","fr"].
QByteArray RecognitionSession::speechContext() const {
    const QByteArray language =
        jsonText(m_settings.language.isEmpty() ? QStringLiteral("en-US") : m_settings.language);
    if (m_settings.mode == Mode::Speech) {
        return R"({"phraseDetection":{"mode":"Conversation","language":)" + language +
               R"(,"enrichment":{}},"phraseOutput":{}})";
    }
    QByteArrayList targets;
    for (const QString &t : m_settings.targets)
        targets << jsonText(t);
    return R"({"phraseDetection":{"mode":"Conversation","onSuccess":{"action":"Translate"},)"
           R"("onInterim":{"action":"Translate"},"language":)" +
           language +
           R"(,"enrichment":{"profanity":"Raw"}},"translation":{"onPassthrough":{"action":"None"},)"
           R"("onSuccess":{"action":"None"},"output":{"includePassThroughResults":true,)"
           R"("interimResults":{"mode":"Always"}},"targetLanguages":[)" +
           targets.join(',') + R"(]},"phraseOutput":{}})";
}

// Needs an existing link as well as the lock: m_link is used without a null check.
void RecognitionSession::sendText(const QString &path, const QString &contentType, const QByteArray &body) {
    SpeechMessage m;
    m.path = path;
    m.requestId = m_requestId;
    m.contentType = contentType;
    m.body = body;
    m_link->sendText(m.toText());
}

bool RecognitionSession::sendAudio(const QByteArray &payload, const QString &contentType) {
    // Without a content type the prepared start of the turn's header is completed and the payload
    // handed over separately, so a chunk needs no whole message built around it. An empty payload
    // sent this way marks the end of the audio.
    if (contentType.isEmpty())
        return m_link->sendBinary(SpeechMessage::audioHead(m_audioHeaderStart), payload);
    SpeechMessage m;
    m.path = QStringLiteral("audio");
    m.requestId = m_requestId;
    m.contentType = contentType;
    m.body = payload;
    return m_link->sendBinary(m.toBinary());
}

// Returning false leaves the chunk in the stream for the speech thread. m_link needs no null check
// after m_directSending, because dropSocket() clears both under one lock. A chunk of 3200 bytes
// may go directly; one of 3201 waits, to be cut by take().
bool RecognitionSession::sendPushed(const QByteArray &chunk) {
    QMutexLocker lock(&m_sendMutex);
    // What the service said is read first on the speech thread: a close or the end of a turn
    // changes where audio may go.
    // The stream offers a chunk only while nothing waits in it.
    if (!m_directSending || chunk.size() > PushAudioInputStream::kMaxMessageBytes || m_link->hasUnreadInput())
        return false;
    return sendAudio(chunk);
}

void RecognitionSession::setDirectSending(bool on) {
    // Taking the lock lets a chunk that is being sent finish before the setting changes.
    QMutexLocker lock(&m_sendMutex);
    m_directSending = on;
}

void RecognitionSession::pumpAudio() {
    // Audio waits in the stream while a closing connection could no longer carry it.
    if (m_state != State::Open || !m_link || m_link->state() != WebSocketLink::State::Open)
        return;
    flushAudio();
    // Writes after close are dropped, so nothing can follow once a closed stream is empty.
    if (m_stream->isDrained())
        endStream();
}

void RecognitionSession::flushAudio() {
    // Held from take to send, so a chunk pushed meanwhile cannot overtake audio already taken. A
    // single waiting chunk of 8000 bytes goes out as 3200, 3200 and 1600.
    QMutexLocker lock(&m_sendMutex);
    for (QByteArray payload = m_stream->take(); !payload.isEmpty(); payload = m_stream->take()) {
        if (!sendAudio(payload))
            break; // the link is full or broken; it ends the connection itself
    }
}

void RecognitionSession::endStream() {
    // The end may be sent once per turn: a stop that follows a drained stream finds the state
    // already Ending.
    if (m_state != State::Open)
        return;
    {
        QMutexLocker lock(&m_sendMutex);
        // Switched off under the same lock as the empty message, so no chunk can follow the end of
        // the audio.
        m_directSending = false;
        sendAudio(QByteArray());
    }
    m_state = State::Ending;
    // The turn.end message normally finishes the session first. If it does not come within 3000
    // ms, the session finishes without sessionStopped.
    m_endTimer->start(kEndGraceMs, [this] { finish(); });
}

void RecognitionSession::cancel(CancellationErrorCode code, const QString &details) {
    // A session that is already over reports nothing more, so one run raises at most one
    // cancellation.
    if (m_state == State::Idle)
        return;
    logPrint(QStringLiteral("speech: cancelled, %1: %2")
                 .arg(CancellationDetails::errorCodeName(code), details.left(200)));
    // Finishing comes before the event, so a handler that requests a new start finds the session
    // Idle. The log keeps 200 characters of the details, the event all of them.
    finish();
    CancellationDetails c;
    c.reason = CancellationReason::Error;
    c.errorCode = code;
    c.errorDetails = details;
    m_events.canceled.raise(c);
}

void RecognitionSession::finish() {
    // Must run without m_sendMutex held: this waits for a sendPushed() under way, which itself
    // needs that mutex.
    m_stream->setDirectReader({});
    m_state = State::Idle;
    m_sendTimer.stop();
    for (DelayTimer *t :
         {m_endTimer.get(), m_reconnectTimer.get(), m_connectTimer.get(), m_healthyTimer.get()}) {
        if (t)
            t->stop();
    }
    // Can be deleted directly because its handler merely starts m_sendTimer, so finish() does not
    // run inside it. The next start() makes a new one.
    delete m_audioWake;
    m_audioWake = nullptr;
    dropSocket();
}

void RecognitionSession::dropSocket() {
    WebSocketLink *link;
    {
        // The link is taken out under the lock, so the pushing thread has either ended its send or
        // finds direct sending off. Closing then happens outside the lock.
        QMutexLocker lock(&m_sendMutex);
        link = m_link;
        m_link = nullptr;
        m_directSending = false;
    }
    if (!link)
        return;
    // A late signal from this link would otherwise reach onClosed() and be taken for the end of
    // the next connection.
    link->disconnect(this);
    // Without a parent the link outlives the session's destruction and can complete its close.
    link->setParent(nullptr);
    if (link->state() == WebSocketLink::State::Open) {
        // Let the close frame go out before the link goes; it reports within its grace period.
        connect(link, &WebSocketLink::disconnected, link, &QObject::deleteLater);
        link->close(1000);
    } else {
        link->abort();
        // Not deleted at once, because this can run inside a signal of the link itself, by way of
        // onConnectFailed() or onClosed().
        link->deleteLater();
    }
}

void RecognitionSession::onTextMessage(const QByteArray &utf8) {
    const std::optional<SpeechMessage> message = SpeechMessage::fromText(utf8);
    if (!message)
        return;
    // Messages without a request id are let through. m_requestId is read without the lock, as it
    // is written on this same thread.
    if (!message->requestId.isEmpty() && message->requestId.compare(m_requestId, Qt::CaseInsensitive) != 0)
        return;
    handle(*message);
}

void RecognitionSession::handle(const SpeechMessage &message) {
    const QString path = message.path.toLower();
    if (path == QLatin1String("turn.end")) {
        // After the end of the audio, turn.end completes the session. In the Open state the
        // service ended the turn by itself, so a new turn starts on the same connection and
        // waiting audio goes into it.
        if (m_state == State::Ending) {
            finish();
            m_events.sessionStopped.raise(m_connectionId);
        } else if (m_state == State::Open) {
            beginTurn(false);
            pumpAudio();
        }
        return;
    }
    // A body that is not a JSON object becomes an empty object and is handled as one without
    // fields.
    const QJsonObject body = QJsonDocument::fromJson(message.body).object();
    if (path == QLatin1String("speech.hypothesis") || path == QLatin1String("speech.fragment")) {
        deliverHypothesis(body, QJsonObject(), m_settings.mode == Mode::Translation);
    } else if (path == QLatin1String("speech.phrase")) {
        deliverPhrase(body, QJsonObject(), m_settings.mode == Mode::Translation);
    } else if (path == QLatin1String("translation.hypothesis")) {
        deliverHypothesis(body, body, true);
    } else if (path == QLatin1String("translation.phrase")) {
        deliverPhrase(body, body, true);
    } else if (path == QLatin1String("translation.response")) {
        // Here the recognized speech is nested while its translations stand beside it, so the
        // inner object and the whole body are passed separately. With both kinds present the
        // phrase wins.
        if (body.contains(QLatin1String("SpeechPhrase")))
            deliverPhrase(body.value(QLatin1String("SpeechPhrase")).toObject(), body, true);
        else if (body.contains(QLatin1String("SpeechHypothesis")))
            deliverHypothesis(body.value(QLatin1String("SpeechHypothesis")).toObject(), body, true);
    }
}

void RecognitionSession::readTranslations(const QJsonObject &owner, RecognitionResult &result) {
    QJsonObject translation = owner.value(QLatin1String("Translation")).toObject();
    // The list may stand directly in owner or inside its Translation object; the direct one is
    // preferred unless empty. An empty owner, as passed for plain speech messages, adds nothing.
    QJsonArray list = owner.value(QLatin1String("Translations")).toArray();
    if (list.isEmpty())
        list = translation.value(QLatin1String("Translations")).toArray();
    // On failure the translations stay empty and the reason is stored; the result itself is still
    // delivered with its text.
    if (Lenient::string(translation, QStringLiteral("TranslationStatus")) == QLatin1String("Error")) {
        result.translationFailure = Lenient::string(translation, QStringLiteral("FailureReason"));
        return;
    }
    for (const QJsonValue &item : list) {
        const QJsonObject o = item.toObject();
        const QString language = Lenient::string(o, QStringLiteral("Language"));
        // Entries without a language are skipped, and a repeated language keeps its last text.
        if (!language.isEmpty())
            result.translations.insert(language, Lenient::string(o, QStringLiteral("Text")));
    }
}

void RecognitionSession::deliverHypothesis(const QJsonObject &hypothesis, const QJsonObject &translationOwner,
                                           bool translated) {
    RecognitionResult r;
    r.reason = translated ? ResultReason::TranslatingSpeech : ResultReason::RecognizingSpeech;
    r.text = Lenient::string(hypothesis, QStringLiteral("Text"));
    // In 100-ns ticks, so 15000000 means 1.5 s.
    r.offset = qint64(Lenient::number(hypothesis, QStringLiteral("Offset")));
    r.duration = qint64(Lenient::number(hypothesis, QStringLiteral("Duration")));
    readTranslations(translationOwner, r);
    m_events.recognizing.raise(r);
}

// The status decides between a result, a cancellation and silence. The cancelling branches return
// early, so no recognized event follows canceled.
void RecognitionSession::deliverPhrase(const QJsonObject &phrase, const QJsonObject &translationOwner,
                                       bool translated) {
    const QString status = Lenient::string(phrase, QStringLiteral("RecognitionStatus"));
    RecognitionResult r;
    r.offset = qint64(Lenient::number(phrase, QStringLiteral("Offset")));
    r.duration = qint64(Lenient::number(phrase, QStringLiteral("Duration")));
    if (status == QLatin1String("Success")) {
        r.reason = translated ? ResultReason::TranslatedSpeech : ResultReason::RecognizedSpeech;
        r.text = Lenient::string(phrase, QStringLiteral("DisplayText"));
        // Text stands in when the phrase has no display form.
        if (r.text.isEmpty())
            r.text = Lenient::string(phrase, QStringLiteral("Text"));
        readTranslations(translationOwner, r);
    } else if (status == QLatin1String("NoMatch") || status == QLatin1String("InitialSilenceTimeout") ||
               status == QLatin1String("BabbleTimeout")) {
        // Still raised as recognized, with its offset and duration but empty text.
        r.reason = ResultReason::NoMatch;
    } else if (status == QLatin1String("Error")) {
        cancel(CancellationErrorCode::ServiceError,
               QStringLiteral("The service reported an error for this turn."));
        return;
    } else if (status == QLatin1String("TooManyRequests")) {
        cancel(CancellationErrorCode::TooManyRequests,
               QStringLiteral("The service refused: too many requests."));
        return;
    } else if (status == QLatin1String("BadRequest")) {
        cancel(CancellationErrorCode::BadRequest, QStringLiteral("The service refused: bad request."));
        return;
    } else if (status == QLatin1String("Forbidden")) {
        cancel(CancellationErrorCode::Forbidden, QStringLiteral("The service refused: forbidden."));
        return;
    } else {
        return; // EndOfDictation and anything newer: no result
    }
    m_events.recognized.raise(r);
}
