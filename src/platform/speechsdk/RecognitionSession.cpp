#include "platform/speechsdk/RecognitionSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QUrl>

#include "platform/json/Lenient.h"
#include "platform/log/LogPrint.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/SpeechEndpoint.h"
#include "platform/speechsdk/SpeechMessage.h"
#include "platform/speechsdk/SpeechServiceThread.h"
#include "platform/speechsdk/WebSocketLink.h"

namespace {

const QByteArray kSpeechConfig =
    R"({"context":{"system":{"name":"SpeechSDK","version":"1.52.0","build":"Velqo","lang":"C++"},)"
    R"("os":{"platform":"Linux","name":"unknown","version":"unknown"},)"
    R"("audio":{"source":{"bitspersample":16,"channelcount":1,"connectivity":"Unknown",)"
    R"("manufacturer":"Velqo","model":"PushStream","samplerate":16000,"type":"Stream"}}},)"
    R"("recognition":"conversation"})";

const QString kJson = QStringLiteral("application/json");

// A JSON string literal for text (quotes included).
QByteArray jsonText(const QString &text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QString encode(const QString &value) {
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// A connection that lasted this long was healthy even if the service said nothing.
constexpr qint64 kHealthyConnectionMs = 5000;

} // namespace

RecognitionSession::RecognitionSession(const Settings &settings, const Events &events,
                                       std::shared_ptr<PushAudioInputStream> stream, const QString &token)
    : m_settings(settings)
    , m_events(events)
    , m_stream(std::move(stream))
    , m_connectionId(SpeechMessage::newId())
    , m_token(token)
    , m_sendTimer(this)
    , m_endTimer(this)
    , m_reconnectTimer(this)
    , m_connectTimer(this) {
    m_sendTimer.setSingleShot(true);
    connect(&m_sendTimer, &QTimer::timeout, this, &RecognitionSession::pumpAudio);
    m_endTimer.setSingleShot(true);
    connect(&m_endTimer, &QTimer::timeout, this, &RecognitionSession::finish);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &RecognitionSession::connectSocket);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this,
            [this] { onConnectFailed(0, QStringLiteral("the handshake timed out")); });
    moveToThread(SpeechServiceThread::thread());
}

RecognitionSession::~RecognitionSession() {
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
    if (m_state != State::Idle)
        return;
    m_everOpened = false;
    m_failedConnects = 0;
    // Audio the pushing thread could not send waits in the stream; its send runs from a zero
    // timer, after the loop has read what the service said in the same turn.
    m_audioWake = new QSocketNotifier(m_stream->readerWakeFd(), QSocketNotifier::Read, this);
    connect(m_audioWake, &QSocketNotifier::activated, this, [this] {
        m_stream->acknowledgeWake();
        m_sendTimer.start(0);
    });
    m_stream->setDirectReader([this](const QByteArray &chunk) { return sendPushed(chunk); });
    connectSocket();
}

void RecognitionSession::stop() {
    switch (m_state) {
    case State::Idle:
    case State::Ending:
        return;
    case State::Connecting:
        finish();
        return;
    case State::Open:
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
    dropSocket();
    m_state = State::Connecting;
    m_heardService = false;
    auto *link = new WebSocketLink(this);
    connect(link, &WebSocketLink::connected, this, &RecognitionSession::onConnected);
    connect(link, &WebSocketLink::failed, this,
            [this, link] { onConnectFailed(link->handshakeStatus(), link->errorString()); });
    connect(link, &WebSocketLink::disconnected, this, &RecognitionSession::onClosed);
    connect(link, &WebSocketLink::textMessageReceived, this, &RecognitionSession::onTextMessage);
    {
        QMutexLocker lock(&m_sendMutex);
        m_link = link;
    }
    link->open(SpeechEndpoint::recognition(m_settings.region, query()),
               {{"Authorization", "Bearer " + authorizationToken().toUtf8()},
                {"X-ConnectionId", m_connectionId.toLatin1()}});
    m_connectTimer.start(kConnectTimeoutMs);
}

void RecognitionSession::onConnected() {
    m_connectTimer.stop();
    m_state = State::Open;
    m_everOpened = true;
    m_openedFor.start();
    beginTurn(true);
    setDirectSending(true);
    pumpAudio();
}

void RecognitionSession::onConnectFailed(int status, const QString &errorText) {
    m_connectTimer.stop();
    dropSocket();
    if (status == 401 || status == 403) {
        cancel(CancellationErrorCode::AuthenticationFailure,
               QStringLiteral("WebSocket upgrade failed: authentication error (%1). Check the authorization "
                              "token and the region.")
                   .arg(status));
        return;
    }
    const QString details = QStringLiteral("Connection failed: %1").arg(errorText);
    if (!m_everOpened || ++m_failedConnects > kMaxFailedReconnects) {
        cancel(CancellationErrorCode::ConnectionFailure, details);
        return;
    }
    logPrint(QStringLiteral("speech: reconnect attempt %1 failed").arg(m_failedConnects));
    reconnect(250 * m_failedConnects);
}

void RecognitionSession::onClosed() {
    const int code = m_link ? int(m_link->closeCode()) : 1006;
    const QString reason = m_link ? m_link->closeReason() : QString();
    const bool healthy = m_heardService || m_openedFor.elapsed() >= kHealthyConnectionMs;
    dropSocket();
    if (m_state == State::Ending) {
        finish();
        return;
    }
    switch (code) {
    case 1000:
    case 1006:
    case 1011:
        // The service ends connections after a while; carry on with a new one.
        m_failedConnects = healthy ? 0 : m_failedConnects + 1;
        if (m_failedConnects > kMaxFailedReconnects) {
            cancel(CancellationErrorCode::ConnectionFailure,
                   QStringLiteral("Connection closed repeatedly by the service (code %1).").arg(code));
            return;
        }
        reconnect(250 * m_failedConnects);
        return;
    case 1007:
        cancel(CancellationErrorCode::BadRequestParameters,
               QStringLiteral("The service closed the connection: invalid request parameters (code 1007). %1")
                   .arg(reason)
                   .trimmed());
        return;
    default:
        cancel(CancellationErrorCode::ConnectionFailure,
               QStringLiteral("The service closed the connection (code %1). %2")
                   .arg(code)
                   .arg(reason)
                   .trimmed());
        return;
    }
}

void RecognitionSession::reconnect(int delayMs) {
    m_state = State::Connecting;
    m_reconnectTimer.start(delayMs);
}

void RecognitionSession::beginTurn(bool newConnection) {
    QMutexLocker lock(&m_sendMutex);
    m_requestId = SpeechMessage::newId();
    m_audioHeaderStart = SpeechMessage::audioHeaderStart(m_requestId);
    if (newConnection)
        sendText(QStringLiteral("speech.config"), kJson, kSpeechConfig);
    sendText(QStringLiteral("speech.context"), kJson, speechContext());
    sendAudio(SpeechMessage::wavHeader(), QStringLiteral("audio/x-wav"));
}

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

void RecognitionSession::sendText(const QString &path, const QString &contentType, const QByteArray &body) {
    SpeechMessage m;
    m.path = path;
    m.requestId = m_requestId;
    m.contentType = contentType;
    m.body = body;
    m_link->sendText(m.toText());
}

bool RecognitionSession::sendAudio(const QByteArray &payload, const QString &contentType) {
    if (contentType.isEmpty())
        return m_link->sendBinary(SpeechMessage::audioHead(m_audioHeaderStart), payload);
    SpeechMessage m;
    m.path = QStringLiteral("audio");
    m.requestId = m_requestId;
    m.contentType = contentType;
    m.body = payload;
    return m_link->sendBinary(m.toBinary());
}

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
    QMutexLocker lock(&m_sendMutex);
    for (QByteArray payload = m_stream->take(); !payload.isEmpty(); payload = m_stream->take())
        sendAudio(payload);
}

void RecognitionSession::endStream() {
    if (m_state != State::Open)
        return;
    {
        QMutexLocker lock(&m_sendMutex);
        m_directSending = false;
        sendAudio(QByteArray());
    }
    m_state = State::Ending;
    m_endTimer.start(kEndGraceMs);
}

void RecognitionSession::cancel(CancellationErrorCode code, const QString &details) {
    if (m_state == State::Idle)
        return;
    logPrint(QStringLiteral("speech: cancelled, %1").arg(CancellationDetails::errorCodeName(code)));
    finish();
    CancellationDetails c;
    c.reason = CancellationReason::Error;
    c.errorCode = code;
    c.errorDetails = details;
    m_events.canceled.raise(c);
}

void RecognitionSession::finish() {
    m_stream->setDirectReader({});
    m_state = State::Idle;
    m_sendTimer.stop();
    m_endTimer.stop();
    m_reconnectTimer.stop();
    m_connectTimer.stop();
    delete m_audioWake;
    m_audioWake = nullptr;
    dropSocket();
}

void RecognitionSession::dropSocket() {
    WebSocketLink *link;
    {
        QMutexLocker lock(&m_sendMutex);
        link = m_link;
        m_link = nullptr;
        m_directSending = false;
    }
    if (!link)
        return;
    link->disconnect(this);
    link->setParent(nullptr);
    if (link->state() == WebSocketLink::State::Open) {
        // Let the close frame go out before the link goes; it reports within its grace period.
        connect(link, &WebSocketLink::disconnected, link, &QObject::deleteLater);
        link->close(1000);
    } else {
        link->abort();
        link->deleteLater();
    }
}

void RecognitionSession::onTextMessage(const QByteArray &utf8) {
    const std::optional<SpeechMessage> message = SpeechMessage::fromText(utf8);
    if (!message)
        return;
    if (!message->requestId.isEmpty() && message->requestId.compare(m_requestId, Qt::CaseInsensitive) != 0)
        return;
    m_heardService = true;
    m_failedConnects = 0;
    handle(*message);
}

void RecognitionSession::handle(const SpeechMessage &message) {
    const QString path = message.path.toLower();
    if (path == QLatin1String("turn.end")) {
        if (m_state == State::Ending) {
            finish();
            m_events.sessionStopped.raise(m_connectionId);
        } else if (m_state == State::Open) {
            beginTurn(false);
            pumpAudio();
        }
        return;
    }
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
        if (body.contains(QLatin1String("SpeechPhrase")))
            deliverPhrase(body.value(QLatin1String("SpeechPhrase")).toObject(), body, true);
        else if (body.contains(QLatin1String("SpeechHypothesis")))
            deliverHypothesis(body.value(QLatin1String("SpeechHypothesis")).toObject(), body, true);
    }
}

void RecognitionSession::readTranslations(const QJsonObject &owner, RecognitionResult &result) {
    QJsonObject translation = owner.value(QLatin1String("Translation")).toObject();
    QJsonArray list = owner.value(QLatin1String("Translations")).toArray();
    if (list.isEmpty())
        list = translation.value(QLatin1String("Translations")).toArray();
    if (Lenient::string(translation, QStringLiteral("TranslationStatus")) == QLatin1String("Error")) {
        result.translationFailure = Lenient::string(translation, QStringLiteral("FailureReason"));
        return;
    }
    for (const QJsonValue &item : list) {
        const QJsonObject o = item.toObject();
        const QString language = Lenient::string(o, QStringLiteral("Language"));
        if (!language.isEmpty())
            result.translations.insert(language, Lenient::string(o, QStringLiteral("Text")));
    }
}

void RecognitionSession::deliverHypothesis(const QJsonObject &hypothesis, const QJsonObject &translationOwner,
                                           bool translated) {
    RecognitionResult r;
    r.reason = translated ? ResultReason::TranslatingSpeech : ResultReason::RecognizingSpeech;
    r.text = Lenient::string(hypothesis, QStringLiteral("Text"));
    r.offset = qint64(Lenient::number(hypothesis, QStringLiteral("Offset")));
    r.duration = qint64(Lenient::number(hypothesis, QStringLiteral("Duration")));
    readTranslations(translationOwner, r);
    m_events.recognizing.raise(r);
}

void RecognitionSession::deliverPhrase(const QJsonObject &phrase, const QJsonObject &translationOwner,
                                       bool translated) {
    const QString status = Lenient::string(phrase, QStringLiteral("RecognitionStatus"));
    RecognitionResult r;
    r.offset = qint64(Lenient::number(phrase, QStringLiteral("Offset")));
    r.duration = qint64(Lenient::number(phrase, QStringLiteral("Duration")));
    if (status == QLatin1String("Success")) {
        r.reason = translated ? ResultReason::TranslatedSpeech : ResultReason::RecognizedSpeech;
        r.text = Lenient::string(phrase, QStringLiteral("DisplayText"));
        if (r.text.isEmpty())
            r.text = Lenient::string(phrase, QStringLiteral("Text"));
        readTranslations(translationOwner, r);
    } else if (status == QLatin1String("NoMatch") || status == QLatin1String("InitialSilenceTimeout") ||
               status == QLatin1String("BabbleTimeout")) {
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
