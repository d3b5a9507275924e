/*
 * Exercises recognition and translation over local web sockets: audio written to a push stream
 * goes out as framed messages, and the server's replies come back as recognizing, recognized and
 * canceled events. Many cases use a real recognizer from startRecognizer; those about waiting use
 * ClockedSession, whose timers run only when the test fires them. EventLog gathers the events for
 * the test thread, and SpeechThreadHold blocks the speech thread to show who sends the audio. A
 * test waits for the opening messages before it sends replies, because only then is a turn open to
 * receive them.
 */
#include <QJsonArray>
#include <QMutex>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "platform/speechsdk/AudioConfig.h"
#include "platform/speechsdk/PushAudioInputStream.h"
#include "platform/speechsdk/RecognitionSession.h"
#include "platform/speechsdk/SpeechConfig.h"
#include "platform/speechsdk/SpeechEndpoint.h"
#include "platform/speechsdk/SpeechMessage.h"
#include "platform/speechsdk/SpeechRecognizer.h"
#include "platform/speechsdk/SpeechServiceThread.h"
#include "platform/speechsdk/SpeechTranslationConfig.h"
#include "platform/speechsdk/TranslationRecognizer.h"
#include "platform/speechsdk/WebSocketLink.h"
#include "support/FakeSpeechService.h"
#include "support/ManualTimers.h"
#include "support/RawWebSocketServer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {

// What a recognizer raised, and on which thread.
struct EventLog {
    // One event. Only the part that fits its kind is filled: result for the two recognition
    // events, cancellation for "canceled". The other part keeps its default values.
    struct Entry {
        QString kind; // "recognizing", "recognized", "canceled"
        RecognitionResult result;
        CancellationDetails cancellation;
        bool onSpeechThread = false;
    };
    // Events are added on the speech thread while the test thread reads them, so access to entries
    // goes through this lock. It is mutable because all() is const.
    mutable QMutex mutex;
    QList<Entry> entries;

    // A recognizer, or a session's events.
    template <typename Events> void attach(Events &r) {
        // The handlers hold this log's address, so the log must outlive whatever it is attached
        // to. cleanup resets the recognizer before the log for that reason.
        r.recognizing.connect([this](const RecognitionResult &res) { add("recognizing", res, {}); });
        r.recognized.connect([this](const RecognitionResult &res) { add("recognized", res, {}); });
        r.canceled.connect([this](const CancellationDetails &c) { add("canceled", {}, c); });
    }
    void add(const QString &kind, const RecognitionResult &r, const CancellationDetails &c) {
        QMutexLocker lock(&mutex);
        // The thread is compared here, inside the handler, because only at this moment is it known
        // which thread raised the event.
        entries.append({kind, r, c, QThread::currentThread() == SpeechServiceThread::thread()});
    }
    QList<Entry> all() const {
        // The list is copied under the lock, so a caller can go through it while further events
        // arrive.
        QMutexLocker lock(&mutex);
        return entries;
    }
    // The lock is taken inside all(). Taking it here as well would block for good, since QMutex is
    // not recursive by default.
    int count() const { return all().size(); }
};

// Makes a repeatable byte pattern that starts at seed and rises by 7, wrapping at a byte: seed 1
// gives 1, 8, 15. Chunks with different seeds differ from their first byte, so a lost, doubled or
// swapped chunk changes the joined audio.
QByteArray pcm(int bytes, char seed = 1) {
    QByteArray b(bytes, Qt::Uninitialized);
    for (int i = 0; i < bytes; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

// Joins the sound of the audio messages in the order the service got them, for one request when an
// id is given. Header messages are left out because they have a content type, and the empty
// message that ends the audio adds nothing.
QByteArray audioPayloads(const QList<FakeSpeechService::Message> &messages,
                         const QString &requestId = QString()) {
    QByteArray all;
    for (const auto &m : messages) {
        if (m.isAudio() && m.contentType.isEmpty() && (requestId.isEmpty() || m.requestId == requestId))
            all += m.body;
    }
    return all;
}

// Each message as its kind: a text message's path, "wav" for a turn's header, "pcm" for audio.
QStringList kinds(const QList<FakeSpeechService::Message> &messages) {
    QStringList out;
    // The empty message at the end of the audio has no content type either, so it is listed as
    // "pcm" like a message with sound.
    for (const auto &m : messages)
        out << (m.binary ? (m.contentType.isEmpty() ? "pcm" : "wav") : m.path);
    return out;
}

// The contexts and the configuration are compared byte for byte with what was sent, so the order
// of the keys and the spacing matter, not just the meaning of the JSON.
const char *kRecognitionContext = "{\"phraseDetection\":{\"mode\":\"Conversation\",\"language\":\"de-DE\","
                                  "\"enrichment\":{}},\"phraseOutput\":{}}";
// The languages in here have to match those that startRecognizer sets: de-DE as the source, en and
// fr as the targets, in that order.
const char *kTranslationContext =
    "{\"phraseDetection\":{\"mode\":\"Conversation\",\"onSuccess\":{\"action\":\"Translate\"},\"onInterim\":{"
    "\"action\":\"Translate\"},"
    "\"language\":\"de-DE\",\"enrichment\":{\"profanity\":\"Raw\"}},\"translation\":{\"onPassthrough\":{"
    "\"action\":\"None\"},"
    "\"onSuccess\":{\"action\":\"None\"},\"output\":{\"includePassThroughResults\":true,\"interimResults\":{"
    "\"mode\":\"Always\"}},"
    "\"targetLanguages\":[\"en\",\"fr\"]},\"phraseOutput\":{}}";
const char *kSpeechConfig = "{\"context\":{\"system\":{\"name\":\"SpeechSDK\",\"version\":\"1.52.0\","
                            "\"build\":\"Velqo\",\"lang\":\"C++\"},"
                            "\"os\":{\"platform\":\"Linux\",\"name\":\"unknown\",\"version\":\"unknown\"},"
                            "\"audio\":{\"source\":{\"bitspersample\":16,"
                            "\"channelcount\":1,\"connectivity\":\"Unknown\",\"manufacturer\":\"Velqo\","
                            "\"model\":\"PushStream\",\"samplerate\":16000,"
                            "\"type\":\"Stream\"}}},\"recognition\":\"conversation\"}";

// A recognition session made directly, on a clock the case drives. Its timers, in the order
// they are made: the session's own (kEnd, kReconnect, kHandshake, kHealthy), then two for each
// connection (its close's grace, its watch on the service).
class ClockedSession {
public:
    // The values are positions in the order the session makes its timers, because ManualTimers
    // finds a timer by its index. A timer added or moved in the session shifts these numbers and
    // linkWatch.
    enum Timer { kEnd, kReconnect, kHandshake, kHealthy };
    // Four timers of the session come first, then two for each connection, of which the watch is
    // the second: connection 0 has 5, connection 1 has 7.
    static int linkWatch(int connection) { return 5 + 2 * connection; }

    ClockedSession() {
        RecognitionSession::Settings settings;
        settings.region = QStringLiteral("westeurope");
        settings.language = QStringLiteral("de-DE");
        RecognitionSession::Events events;
        // The log is attached before the session exists, so even a failure right after the start
        // is recorded.
        log.attach(events);
        m_session = new RecognitionSession(settings, events, stream, QStringLiteral("tok"));
        // The manual clock must be in place before the start, or the session would wait in real
        // time and the test could not fire its timers.
        m_session->setTimerFactory(clock.factory());
        m_session->requestStart();
    }
    ~ClockedSession() {
        // The session is deleted on the thread where its timers live, and the call blocks until
        // that is done. clock, log and stream are members, so they are still there while the
        // session goes away.
        onSpeechThread([s = m_session] { delete s; });
    }

    // Runs f on the speech thread, where the session and its timers live.
    void onSpeechThread(const std::function<void()> &f) {
        // The call waits for f, so f may capture the caller's local variables by reference. It
        // must not be made from the speech thread itself, which would then wait for itself, nor
        // while a SpeechThreadHold is blocking that thread.
        QMetaObject::invokeMethod(m_session, f, Qt::BlockingQueuedConnection);
    }
    // The wait the timer holds (ms), or -1 when it waits for nothing.
    int waiting(int timer) {
        // Zero is a real answer, a timer set to run at once, so "waits for nothing" needs -1. A
        // timer that has not been made yet also gives -1.
        int ms = -1;
        onSpeechThread([&] {
            if (ManualDelayTimer *t = clock.at(timer); t && t->isActive())
                ms = t->lastInterval();
        });
        return ms;
    }
    // Runs the timer's action now, in place of the time passing. The result is false when the
    // timer does not exist or its own fire() refuses, which lets callers check that something was
    // really waiting.
    bool fire(int timer) {
        bool fired = false;
        onSpeechThread([&] {
            if (ManualDelayTimer *t = clock.at(timer))
                fired = t->fire();
        });
        return fired;
    }
    // The only event raised so far, a cancellation.
    std::optional<CancellationDetails> cancellation() const {
        const auto all = log.all();
        // Only the last event is looked at, so results may come before it:
        // reconnectsBackOffAndGiveUp has five hypotheses in the log first. While the last event is
        // something else there is no cancellation yet.
        if (all.isEmpty() || all.constLast().kind != QLatin1String("canceled"))
            return std::nullopt;
        return all.constLast().cancellation;
    }

    ManualTimers clock;
    EventLog log;
    const std::shared_ptr<PushAudioInputStream> stream = PushAudioInputStream::create();

private:
    RecognitionSession *m_session;
};

// Keeps the speech thread busy until it goes out of scope, so that only the pushing thread can
// send what is pushed meanwhile.
class SpeechThreadHold {
public:
    SpeechThreadHold()
        : m_onThread(new QObject) {
        // The helper object lives on the speech thread, so the function invoked on it below is
        // queued there and not run by the test.
        m_onThread->moveToThread(SpeechServiceThread::thread());
        // The semaphores outlive this object: the speech thread may still be leaving the wait
        // when the test goes on.
        QMetaObject::invokeMethod(m_onThread, [held = m_held, release = m_release] {
            // Tells the constructor that the speech thread has arrived here. From now on it
            // handles nothing else until the hold is released.
            held->release();
            // The limit of 60 seconds frees the speech thread even if the release never comes, so
            // one failed test cannot block it for good.
            release->tryAcquire(1, 60000);
        });
        // The constructor returns only when the speech thread is known to be blocked. Without this
        // wait, a chunk written right afterwards could still be sent by that thread.
        m_held->acquire();
    }
    ~SpeechThreadHold() {
        m_release->release();
        // The object belongs to the speech thread, so it is deleted there, once that thread's
        // event loop runs again.
        m_onThread->deleteLater();
    }

private:
    QObject *m_onThread;
    std::shared_ptr<QSemaphore> m_held = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> m_release = std::make_shared<QSemaphore>();
};

} // namespace

class TestSpeechRecognition : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeSpeechService> fake;
    std::shared_ptr<PushAudioInputStream> stream;
    // Held as the common base, so the same tests can run with a speech recognizer or a translation
    // recognizer.
    std::shared_ptr<RecognizerBase> recognizer;
    std::unique_ptr<EventLog> log;

    // A started recognizer (translation into en and fr when translate) with an open connection.
    void startRecognizer(bool translate, const QString &token = "tok-1") {
        stream = PushAudioInputStream::create();
        auto audio = AudioConfig::fromStreamInput(stream);
        if (translate) {
            auto config = SpeechTranslationConfig::fromAuthorizationToken(token, "westeurope");
            config->setSpeechRecognitionLanguage("de-DE");
            config->addTargetLanguage("en");
            config->addTargetLanguage("fr");
            recognizer = TranslationRecognizer::fromConfig(config, audio);
        } else {
            auto config = SpeechConfig::fromAuthorizationToken(token, "westeurope");
            config->setSpeechRecognitionLanguage("de-DE");
            recognizer = SpeechRecognizer::fromConfig(config, audio);
        }
        QVERIFY(recognizer);
        log = std::make_unique<EventLog>();
        // Attached before the recognition starts, so that no event can be missed.
        log->attach(*recognizer);
        recognizer->startContinuousRecognition();
        // The three messages are the configuration, the turn's context and the audio header. After
        // them connection 0 is open with a running turn, which the tests rely on when they send
        // replies or count messages.
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
    }

    void expectAllFramed() {
        for (const auto &m : fake->messages())
            QVERIFY2(m.framingError.isEmpty(), qPrintable(m.path + ": " + m.framingError));
    }

private Q_SLOTS:
    void init() {
        fake = std::make_unique<FakeSpeechService>();
        fake->useForSpeech();
    }
    void cleanup() {
        // The recognizer goes first because it reads the stream, talks to the fake and raises
        // events into the log. The others can be released once it is gone.
        recognizer.reset();
        stream.reset();
        fake.reset();
        log.reset();
    }

    void configurationNeedsTokenAndPlainRegion_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("region");
        QTest::addColumn<bool>("ok");
        QTest::newRow("valid") << "t"
                               << "eastasia" << true;
        QTest::newRow("empty token") << ""
                                     << "eastasia" << false;
        QTest::newRow("empty region") << "t"
                                      << "" << false;
        QTest::newRow("region that changes the host") << "t"
                                                      << "evil.example/x" << false;
    }
    void configurationNeedsTokenAndPlainRegion() {
        QFETCH(QString, token);
        QFETCH(QString, region);
        QFETCH(bool, ok);
        QString error;
        QCOMPARE(bool(SpeechConfig::fromAuthorizationToken(token, region, &error)), ok);
        // The error text is filled exactly when no config is returned. The next check also shows
        // that a caller may leave the error argument out.
        QCOMPARE(error.isEmpty(), ok);
        QCOMPARE(bool(SpeechTranslationConfig::fromAuthorizationToken(token, region)), ok);
    }

    void endpointsFollowTheRegion() {
        QCOMPARE(SpeechEndpoint::resolveBase("wss://{region}.stt.speech.microsoft.com", "eastasia"),
                 QString("wss://eastasia.stt.speech.microsoft.com"));
        // The region's name also decides the domain: a China region moves to azure.cn and a US
        // government region to azure.us. The third case shows too that a slash at the end of the
        // base is removed.
        QCOMPARE(SpeechEndpoint::resolveBase("wss://{region}.stt.speech.microsoft.com", "chinaeast2"),
                 QString("wss://chinaeast2.stt.speech.azure.cn"));
        QCOMPARE(SpeechEndpoint::resolveBase("https://{region}.tts.speech.microsoft.com/", "usgovvirginia"),
                 QString("https://usgovvirginia.tts.speech.azure.us"));
        // A base without the {region} mark is returned unchanged, even for a region with its own
        // domain. This is what lets a local server take the service's place.
        QCOMPARE(SpeechEndpoint::resolveBase("ws://127.0.0.1:9", "chinaeast2"), QString("ws://127.0.0.1:9"));
    }

    void openingSequenceIsExact_data() {
        QTest::addColumn<bool>("translate");
        QTest::newRow("recognition") << false;
        QTest::newRow("translation") << true;
    }
    void openingSequenceIsExact() {
        QFETCH(bool, translate);
        startRecognizer(translate);

        QCOMPARE(fake->handshakes().size(), 1);
        const auto h = fake->handshakes().first();
        QCOMPARE(h.path, QString("/stt/speech/universal/v2"));
        QCOMPARE(h.header("Authorization"), QString("Bearer tok-1"));
        QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(h.header("X-ConnectionId")).hasMatch());
        // The connection id is sent in both the header and the query, and the two must be the same
        // 32 upper-case hex digits.
        QCOMPARE(h.query.queryItemValue("X-ConnectionId"), h.header("X-ConnectionId"));
        QVERIFY(!h.query.hasQueryItem("Authorization")); // the token travels in the header only
        if (translate) {
            QCOMPARE(h.query.queryItemValue("from"), QString("de-DE"));
            // The comma between the target languages may be percent-encoded in the query, so the
            // value is decoded fully before it is compared.
            QCOMPARE(h.query.queryItemValue("to", QUrl::FullyDecoded), QString("en,fr"));
            QCOMPARE(h.query.queryItemValue("scenario"), QString("conversation"));
            QCOMPARE(h.query.queryItemValue("profanity"), QString("raw"));
        } else {
            QCOMPARE(h.query.queryItemValue("language"), QString("de-DE"));
            QCOMPARE(h.query.queryItemValue("format"), QString("simple"));
        }

        stream->write(pcm(3200));
        // Closing the stream ends the audio with one empty audio message. With the three opening
        // messages and one message of sound that makes the five expected below.
        stream->close();
        QVERIFY(waitUntil([&] { return fake->messages().size() >= 5; }));
        expectAllFramed();
        const auto msgs = fake->messages();
        QCOMPARE(msgs.size(), 5);
        const QString id = msgs[0].requestId;
        // All five messages belong to one turn, the configuration included, so they share one
        // request id.
        for (const auto &m : msgs)
            QCOMPARE(m.requestId, id);

        auto textFrame = [](const FakeSpeechService::Message &m, const QByteArray &path,
                            const QByteArray &body) {
            // The time differs on each run, so it is copied out of the message itself: 13
            // characters of "X-Timestamp: " are skipped and the 24 of the time are taken. All
            // other bytes of the frame are fixed by the test.
            const QByteArray ts = m.headers.mid(m.headers.indexOf("X-Timestamp: ") + 13, 24);
            return "Path: " + path + "\r\nX-RequestId: " + m.requestId.toLatin1() + "\r\nX-Timestamp: " + ts +
                   "\r\nContent-Type: application/json\r\n\r\n" + body;
        };
        QVERIFY(!msgs[0].binary);
        QCOMPARE(msgs[0].raw, textFrame(msgs[0], "speech.config", kSpeechConfig));
        QCOMPARE(msgs[1].raw,
                 textFrame(msgs[1], "speech.context", translate ? kTranslationContext : kRecognitionContext));

        auto binaryFrame = [](const FakeSpeechService::Message &m, bool wav, const QByteArray &payload) {
            const QByteArray ts = m.headers.mid(m.headers.indexOf("X-Timestamp: ") + 13, 24);
            QByteArray head = "Path: audio\r\nX-RequestId: " + m.requestId.toLatin1() +
                              "\r\nX-Timestamp: " + ts + "\r\n" +
                              (wav ? QByteArray("Content-Type: audio/x-wav\r\n") : QByteArray());
            // A binary frame starts with the length of its head in two bytes, high byte first,
            // followed by the head and the payload. With a request id of 32 characters, a head
            // without content type has 99 bytes, so the frame begins with 0x00 0x63. No blank line
            // separates head and payload; the length does.
            return QByteArray(1, char(head.size() >> 8)) + char(head.size() & 0xff) + head + payload;
        };
        QCOMPARE(msgs[2].raw, binaryFrame(msgs[2], true,
                                          QByteArray::fromHex("524946460000000057415645666d742010000000010001"
                                                              "00803e0000007d0000020010006461746100000000")));
        QCOMPARE(msgs[3].raw, binaryFrame(msgs[3], false, pcm(3200)));
        // The last message has a head but no payload, which tells the service that the audio is
        // over.
        QCOMPARE(msgs[4].raw, binaryFrame(msgs[4], false, QByteArray()));
    }

    void receivedFormsBecomeResults_data() {
        QTest::addColumn<bool>("translate");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind"); // "" = no event
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("translationEn");

        // The reasons are passed as int, so the data table does not need ResultReason to be a
        // registered Qt type.
        const int partial = int(ResultReason::RecognizingSpeech),
                  final_ = int(ResultReason::RecognizedSpeech);
        const int tPartial = int(ResultReason::TranslatingSpeech),
                  tFinal = int(ResultReason::TranslatedSpeech);
        const int noMatch = int(ResultReason::NoMatch);
        QTest::newRow("hypothesis") << false << "speech.hypothesis"
                                    << QByteArray("{\"Text\":\"hal\",\"Offset\":1,\"Duration\":2}")
                                    << "recognizing" << partial << "hal"
                                    << "";
        QTest::newRow("fragment") << false << "speech.fragment"
                                  << QByteArray("{\"Text\":\"hallo w\",\"Offset\":1,\"Duration\":2}")
                                  << "recognizing" << partial << "hallo w"
                                  << "";
        QTest::newRow("phrase success") << false << "speech.phrase"
                                        << QByteArray("{\"RecognitionStatus\":\"Success\",\"DisplayText\":"
                                                      "\"Hallo Welt.\",\"Offset\":1,\"Duration\":2}")
                                        << "recognized" << final_ << "Hallo Welt."
                                        << "";
        // These three statuses are not errors and do not pass silently: each gives a recognized
        // event with the reason NoMatch and no text.
        for (const char *s : {"NoMatch", "InitialSilenceTimeout", "BabbleTimeout"})
            QTest::newRow(s) << false << "speech.phrase"
                             << (QByteArray("{\"RecognitionStatus\":\"") + s + "\"}") << "recognized"
                             << noMatch << ""
                             << "";
        // The end of dictation raises no event at all. Its reason of 0 is never compared, because
        // the test returns before that check.
        QTest::newRow("end of dictation")
            << false << "speech.phrase" << QByteArray("{\"RecognitionStatus\":\"EndOfDictation\"}") << "" << 0
            << ""
            << "";
        QTest::newRow("translation hypothesis")
            << true << "translation.hypothesis"
            << QByteArray("{\"Text\":\"hal\",\"Translation\":{\"TranslationStatus\":\"Success\","
                          "\"Translations\":[{\"Language\":\"en\",\"Text\":\"hel\"}]}}")
            << "recognizing" << tPartial << "hal"
            << "hel";
        QTest::newRow("translation phrase")
            << true << "translation.phrase"
            << QByteArray("{\"RecognitionStatus\":\"Success\",\"Text\":\"Hallo.\",\"Translation\":{"
                          "\"TranslationStatus\":\"Success\",\"Translations\":[{\"Language\":\"en\",\"Text\":"
                          "\"Hello.\"}]}}")
            << "recognized" << tFinal << "Hallo."
            << "Hello.";
        // When only the translation failed, the recognised text is still delivered as a final
        // translation result, with no translations in it. The text is found under "DisplayText"
        // here and under "Text" in the row before, so both names have to be read.
        QTest::newRow("translation phrase, translation failed")
            << true << "translation.phrase"
            << QByteArray("{\"RecognitionStatus\":\"Success\",\"DisplayText\":\"Hallo.\",\"Translation\":{"
                          "\"TranslationStatus\":\"Error\",\"FailureReason\":\"x\"}}")
            << "recognized" << tFinal << "Hallo."
            << "";
        // In this form the recognition part is nested, and its name decides the event:
        // "SpeechPhrase" gives a final result and "SpeechHypothesis" a partial one. The
        // translations stand beside it, not inside it.
        QTest::newRow("translation response, final")
            << true << "translation.response"
            << QByteArray(
                   "{\"SpeechPhrase\":{\"RecognitionStatus\":\"Success\",\"DisplayText\":\"Gut.\",\"Offset\":"
                   "1,\"Duration\":2},\"Translations\":[{\"Language\":\"en\",\"Text\":\"Good.\"}]}")
            << "recognized" << tFinal << "Gut."
            << "Good.";
        QTest::newRow("translation response, partial")
            << true << "translation.response"
            << QByteArray("{\"SpeechHypothesis\":{\"Text\":\"gu\",\"Offset\":1,\"Duration\":2},"
                          "\"Translations\":[{\"Language\":\"en\",\"Text\":\"goo\"}]}")
            << "recognizing" << tPartial << "gu"
            << "goo";
        // A plain speech phrase on a translation connection still counts as a translation result,
        // so users of a TranslationRecognizer get one kind of reason, here with no translations.
        QTest::newRow("plain phrase on a translation connection")
            << true << "speech.phrase"
            << QByteArray("{\"RecognitionStatus\":\"Success\",\"DisplayText\":\"Nur Text.\"}") << "recognized"
            << tFinal << "Nur Text."
            << "";
    }
    void receivedFormsBecomeResults() {
        QFETCH(bool, translate);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(int, reason);
        QFETCH(QString, text);
        QFETCH(QString, translationEn);
        startRecognizer(translate);

        // A message for another request is not ours.
        fake->send(0, path, body, SpeechMessage::newId());
        fake->send(0, path, body);
        // The marker raises an event of its own, which gives the test something to wait for even
        // in the row where the message itself must raise none.
        fake->sendHypothesis(0, "marker"); // everything before it has been handled once it arrives
        QVERIFY(waitUntil([&] {
            const auto all = log->all();
            return !all.isEmpty() && all.last().result.text == "marker";
        }));
        const auto entries = log->all();
        // One entry is the marker alone, two are the expected event and the marker. If the message
        // with the foreign request id had been accepted, there would be one more.
        QCOMPARE(entries.size(), kind.isEmpty() ? 1 : 2);
        if (kind.isEmpty())
            return;
        const auto &e = entries.first();
        QCOMPARE(e.kind, kind);
        QVERIFY(e.onSpeechThread);
        QCOMPARE(int(e.result.reason), reason);
        QCOMPARE(e.result.text, text);
        QCOMPARE(e.result.translations.value("en"), translationEn);
        // The value for "en" is empty both when it is missing and when it holds an empty text.
        // This check tells the two apart: without a translation the map itself must be empty.
        QCOMPARE(e.result.translations.isEmpty(), translationEn.isEmpty());
    }

    void eachTurnGetsANewRequestId() {
        startRecognizer(false);
        const QString first = fake->currentRequestId(0);
        stream->write(pcm(3200, 1));
        // The first chunk must have reached the service before the turn ends, or it might be sent
        // under the second request id and change the order checked below.
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == 3200; }));
        fake->sendTurnEnd(0);
        QVERIFY(waitUntil([&] { return fake->currentRequestId(0) != first; }));
        stream->write(pcm(3200, 2));
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == 6400; }));
        expectAllFramed();

        const auto msgs = fake->messages();
        // A new turn repeats the context and the audio header but not the configuration, which is
        // sent once for each connection.
        QCOMPARE(kinds(msgs), QStringList({"speech.config", "speech.context", "wav", "pcm", "speech.context", "wav",
                                           "pcm"}));
        const QString second = msgs[4].requestId;
        QVERIFY(second != first);
        QCOMPARE(msgs[5].requestId, second);
        QCOMPARE(msgs[6].requestId, second);
        QCOMPARE(msgs[6].body, pcm(3200, 2));
    }

    void reconnectsAfterServiceCloseWithRenewedToken_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("1000") << 1000;
        QTest::newRow("1011") << 1011;
    }
    void reconnectsAfterServiceCloseWithRenewedToken() {
        QFETCH(int, code);
        startRecognizer(true, "old-token");
        stream->write(pcm(3200, 1));
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messagesOn(0)).size() == 3200; }));

        // The new token is set while the old connection is still open. It takes effect at the next
        // handshake, so it has to come before the close.
        recognizer->setAuthorizationToken("new-token");
        fake->close(0, code, "limit");
        stream->write(pcm(640, 2)); // pushed while the connection is being replaced
        // The chunk may be written when no connection is open. It has to wait in the stream and
        // then appear on connection 1.
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messagesOn(1)).size() == 640; }));
        expectAllFramed();

        QCOMPARE(fake->handshakes().size(), 2);
        QCOMPARE(fake->handshakes()[1].header("Authorization"), QString("Bearer new-token"));
        // The connection id belongs to the session, not to the single socket, so it stays the same
        // after reconnecting.
        QCOMPARE(fake->handshakes()[1].header("X-ConnectionId"),
                 fake->handshakes()[0].header("X-ConnectionId"));
        const auto second = fake->messagesOn(1);
        QCOMPARE(second[0].path, QString("speech.config"));
        QCOMPARE(second[1].path, QString("speech.context"));
        QCOMPARE(second[2].contentType, QString("audio/x-wav"));
        // Audio that had already been sent on the first connection is not sent again; only the new
        // 640 bytes follow.
        QCOMPARE(audioPayloads(second), pcm(640, 2));
        QCOMPARE(log->count(), 0); // silent
    }

    void cancellations_data() {
        QTest::addColumn<int>("refuse");     // handshake status, 0 = accept
        QTest::addColumn<int>("closeCode");  // close after opening, 0 = none
        QTest::addColumn<QString>("phrase"); // RecognitionStatus sent, "" = none
        QTest::addColumn<QString>("code");
        QTest::newRow("handshake 401") << 401 << 0 << ""
                                       << "AuthenticationFailure";
        QTest::newRow("handshake 403") << 403 << 0 << ""
                                       << "AuthenticationFailure";
        QTest::newRow("handshake 500") << 500 << 0 << ""
                                       << "ConnectionFailure";
        // Close codes are not treated alike: 1007 and 1002 end the session with different error
        // codes, while 1000 and 1011 in reconnectsAfterServiceCloseWithRenewedToken lead to a new
        // connection.
        QTest::newRow("close 1007") << 0 << 1007 << ""
                                    << "BadRequestParameters";
        QTest::newRow("close 1002") << 0 << 1002 << ""
                                    << "ConnectionFailure";
        QTest::newRow("phrase Error") << 0 << 0 << "Error"
                                      << "ServiceError";
        QTest::newRow("phrase TooManyRequests") << 0 << 0 << "TooManyRequests"
                                                << "TooManyRequests";
        QTest::newRow("phrase Forbidden") << 0 << 0 << "Forbidden"
                                          << "Forbidden";
    }
    void cancellations() {
        QFETCH(int, refuse);
        QFETCH(int, closeCode);
        QFETCH(QString, phrase);
        QFETCH(QString, code);
        // The refusal is set before the recognizer starts, because its first handshake is the one
        // that has to fail.
        if (refuse)
            fake->refuseHandshakes(refuse);
        stream = PushAudioInputStream::create();
        auto config = SpeechTranslationConfig::fromAuthorizationToken("tok", "westeurope");
        config->addTargetLanguage("en");
        recognizer = TranslationRecognizer::fromConfig(config, AudioConfig::fromStreamInput(stream));
        log = std::make_unique<EventLog>();
        log->attach(*recognizer);
        recognizer->startContinuousRecognition();
        if (!refuse) {
            // With a refusal there would never be any messages, so only an accepted connection is
            // waited for before the close or the phrase is sent.
            QVERIFY(waitUntil([&] { return fake->messages().size() >= 3; }));
            if (closeCode)
                fake->close(0, closeCode, "because");
            else
                fake->sendPhrase(0, phrase);
        }
        QVERIFY(waitUntil([&] { return log->count() >= 1; }));
        const auto e = log->all().first();
        QCOMPARE(e.kind, QString("canceled"));
        QVERIFY(e.onSpeechThread);
        QCOMPARE(e.cancellation.errorCodeName(), code);
        QCOMPARE(e.cancellation.reason, CancellationReason::Error);
        QVERIFY(!e.cancellation.errorDetails.isEmpty());

        // A cancelled session is over: no reconnection, no further events.
        const int handshakes = fake->handshakes().size();
        // New audio would be a reason to connect again if the session were still alive, so it
        // makes the check for no further handshake stricter.
        stream->write(pcm(3200));
        TestHelpers::drainMainQueue(400);
        QCOMPARE(fake->handshakes().size(), handshakes);
        QCOMPARE(log->count(), 1);
    }

    // A connection that stayed open its healthy period ends: the next one is made at once;
    // when the service then refuses every handshake, the attempts back off and the fifth
    // failure in a row cancels.
    void givesUpAfterFourFailedReconnects() {
        ClockedSession session;
        QVERIFY(waitUntil([&] { return fake->messagesOn(0).size() >= 3; }));
        // Firing this timer stands for the healthy period having passed. It sets the failure count
        // back, which is why the first wait below is 0 and not 500.
        QVERIFY(session.fire(ClockedSession::kHealthy));
        fake->refuseHandshakes(503);
        fake->close(0, 1000);
        // The waits are 0 after the healthy connection, then 500 ms doubled after each failure.
        // Each one is checked and fired, and the handshake it starts is refused, which sets the
        // next. After the fifth refusal no timer is set and the session cancels.
        for (int wait : {0, 500, 1000, 2000, 4000}) {
            // Any value from 0 counts as set, since the first reconnection waits 0 ms. Testing for
            // more than 0 would hang on it.
            QVERIFY(waitUntil([&] { return session.waiting(ClockedSession::kReconnect) >= 0; }));
            QCOMPARE(session.waiting(ClockedSession::kReconnect), wait);
            QVERIFY(session.fire(ClockedSession::kReconnect));
        }
        QVERIFY(waitUntil([&] { return session.cancellation().has_value(); }));
        QCOMPARE(session.cancellation()->errorCode, CancellationErrorCode::ConnectionFailure);
        QVERIFY2(session.cancellation()->errorDetails.contains("503"),
                 qPrintable(session.cancellation()->errorDetails));
        QCOMPARE(fake->handshakes().size(), 1 + 5); // the first, then five failed attempts
        QCOMPARE(session.waiting(ClockedSession::kReconnect), -1);
    }

    // A service that says one valid thing and then closes with 1000, again and again: each
    // reconnection waits twice as long as the one before (the message does not count as a
    // healthy connection), and the fifth such close cancels, saying why.
    void reconnectsBackOffAndGiveUp() {
        ClockedSession session;
        for (int n = 0; n < 5; ++n) {
            QVERIFY(waitUntil([&] { return fake->messagesOn(n).size() >= 3; }));
            fake->sendHypothesis(n, QStringLiteral("第 %1 句").arg(n));
            fake->close(n, 1000);
            // The fifth close has no reconnection after it, so waiting for the timer again would
            // fail.
            if (n == 4)
                break;
            QVERIFY(waitUntil([&] { return session.waiting(ClockedSession::kReconnect) >= 0; }));
            // The first wait is shifted left by the number of closes before it: 500, 1000, 2000
            // and 4000 ms for n from 0 to 3. There is no wait of 0 here, because the healthy timer
            // is never fired.
            QCOMPARE(session.waiting(ClockedSession::kReconnect), RecognitionSession::kFirstBackOffMs << n);
            QVERIFY(session.fire(ClockedSession::kReconnect));
        }
        QVERIFY(waitUntil([&] { return session.cancellation().has_value(); }));
        const CancellationDetails c = *session.cancellation();
        QCOMPARE(c.reason, CancellationReason::Error);
        QCOMPARE(c.errorCode, CancellationErrorCode::ConnectionFailure);
        // The details have to name both the decision and its cause: that the session gave up, and
        // the close code it kept getting.
        QVERIFY2(c.errorDetails.contains("Gave up") && c.errorDetails.contains("code 1000"),
                 qPrintable(c.errorDetails));
        QCOMPARE(session.log.count(), 5 + 1); // the five hypotheses, then the cancellation
        QCOMPARE(fake->handshakes().size(), 5);
        QCOMPARE(session.waiting(ClockedSession::kReconnect), -1);
    }

    // Only a connection that stayed open for the healthy period starts the count again.
    void aHealthyConnectionStartsTheBackOffAgain() {
        ClockedSession session;
        QVERIFY(waitUntil([&] { return fake->messagesOn(0).size() >= 3; }));
        // This connection closes before its healthy period is over, so it counts as a failure and
        // the next attempt waits 500 ms.
        fake->close(0, 1011);
        QVERIFY(waitUntil([&] { return session.waiting(ClockedSession::kReconnect) == 500; }));
        QVERIFY(session.fire(ClockedSession::kReconnect));
        QVERIFY(waitUntil([&] { return fake->messagesOn(1).size() >= 3; }));
        // An open connection sets the healthy timer to its full period. Firing it here clears the
        // earlier failure.
        QCOMPARE(session.waiting(ClockedSession::kHealthy), RecognitionSession::kHealthyMs);
        QVERIFY(session.fire(ClockedSession::kHealthy));
        fake->close(1, 1000);
        // After a healthy connection the replacement is made at once. Had the count been kept, the
        // wait would be 1000 ms.
        QVERIFY(waitUntil([&] { return session.waiting(ClockedSession::kReconnect) == 0; }));
        QVERIFY(session.fire(ClockedSession::kReconnect));
        QVERIFY(waitUntil([&] { return fake->messagesOn(2).size() >= 3; }));
        fake->close(2, 1000);
        // The third connection was not healthy, so the first back-off step applies again, 500 ms
        // and not a later one, which proves the count really began anew.
        QVERIFY(waitUntil([&] { return session.waiting(ClockedSession::kReconnect) == 500; }));
        QVERIFY(!session.cancellation());
    }

    // Every way the connection can end the session reaches the canceled event, with an error
    // code and details that say what happened; close codes outside Qt's enumeration (sent by a
    // raw server) included.
    void connectionEndingsCancel_data() {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("details"); // a part of the details
        QTest::newRow("service closes 4000") << "close 4000"
                                             << "ConnectionFailure"
                                             << "code 4000";
        QTest::newRow("service closes 4999") << "close 4999"
                                             << "ConnectionFailure"
                                             << "code 4999";
        QTest::newRow("service closes 3000") << "close 3000"
                                             << "ConnectionFailure"
                                             << "code 3000";
        QTest::newRow("service closes 1003") << "close 1003"
                                             << "ConnectionFailure"
                                             << "code 1003";
        // Only the header of a frame of 5 << 20 bytes, which is 5,242,880, is sent. The connection
        // has to end on the announced size, since the content never follows.
        QTest::newRow("message over 4 MB") << "too big"
                                           << "ConnectionFailure"
                                           << "code 1009";
        QTest::newRow("invalid UTF-8") << "bad text"
                                       << "BadRequestParameters"
                                       << "code 1007";
        QTest::newRow("upgrade refused") << "refuse"
                                         << "ConnectionFailure"
                                         << "500";
        QTest::newRow("upgrade never answered") << "no answer"
                                                << "ConnectionFailure"
                                                << "timed out";
        QTest::newRow("service stops reading") << "stall"
                                               << "ConnectionFailure"
                                               << "took nothing";
        QTest::newRow("service goes silent") << "silent"
                                             << "ConnectionFailure"
                                             << "ping";
    }
    void connectionEndingsCancel() {
        QFETCH(QString, ending);
        QFETCH(QString, code);
        QFETCH(QString, details);
        RawWebSocketServer raw;
        // A small receive buffer lets the sender notice sooner that the server has stopped
        // reading, as the "stall" row needs.
        raw.limitReceiveBuffer(4096);
        // This has to be set before the session below starts, so that it connects to the raw
        // server and not to the fake.
        qputenv("VELQO_SPEECH_STT_BASE", QByteArray("ws://127.0.0.1:") + QByteArray::number(raw.port()));
        if (ending == "refuse")
            raw.setAnswer([](const QByteArray &) { return QByteArray("HTTP/1.1 500 Oops\r\n\r\n"); });
        else if (ending == "no answer")
            raw.setAnswer([](const QByteArray &) { return QByteArray(); });
        ClockedSession session;
        if (ending == "no answer") {
            // The request must have reached the server before the time-out is fired, so that the
            // row tests a handshake left without an answer and not one that was never sent.
            QVERIFY(waitUntil([&] { return raw.isUpgraded(); }));
            QVERIFY(session.fire(ClockedSession::kHandshake));
        } else if (ending != "refuse") {
            QVERIFY(waitUntil([&] { return raw.messages().size() >= 3; }));
        }
        if (ending.startsWith("close ")) {
            // The code follows the six characters of "close ", so "close 4999" gives 4999.
            raw.sendClose(quint16(ending.mid(6).toInt()), "bye");
        } else if (ending == "too big") {
            raw.write(RawWebSocketServer::frameHeader(RawWebSocketServer::Binary, 5 << 20));
        } else if (ending == "bad text") {
            // The byte C3 opens a two-byte character, but 28 cannot continue one, so this text
            // frame is not valid UTF-8.
            raw.write(RawWebSocketServer::frame(RawWebSocketServer::Text, "\xC3\x28"));
        } else if (ending == "stall" || ending == "silent") {
            if (ending == "stall") {
                raw.pauseReading(true);
                // Far more audio than the kernel holds for a peer that does not read.
                for (int i = 0; i < 3000; ++i)
                    session.stream->write(pcm(3200, char(i)));
            }
            const int watch = ClockedSession::linkWatch(0);
            // The watch may need several looks before it gives up, so it is fired again until the
            // session cancels. The loop also ends when the timer no longer fires, and 40 looks are
            // the upper limit.
            for (int looks = 0; looks < 40 && !session.cancellation() && session.fire(watch); ++looks)
                QTest::qWait(0);
        }
        QVERIFY(waitUntil([&] { return session.cancellation().has_value(); }));
        const CancellationDetails c = *session.cancellation();
        QCOMPARE(c.reason, CancellationReason::Error);
        QCOMPARE(c.errorCodeName(), code);
        QVERIFY2(c.errorDetails.contains(details), qPrintable(c.errorDetails));
        // The details stay short whatever the server sent, and they must not contain the session's
        // token, which is "tok" here.
        QVERIFY(c.errorDetails.size() < 300);
        QVERIFY(!c.errorDetails.contains("tok"));
        QCOMPARE(session.log.count(), 1);
    }

    void batchesChunksWithoutReorderingOrLoss() {
        startRecognizer(false);
        // Chunks from two threads in turn, as the meeting's two recorders write.
        QByteArray expected;
        QList<QByteArray> chunks;
        for (int i = 0; i < 40; ++i) {
            chunks << pcm(640, char(i));
            expected += chunks.last();
        }
        // One thread writes all 40 chunks without a pause, so several can be waiting together when
        // a message is made up. Each has its own seed, and any change of order shows in the joined
        // bytes.
        std::unique_ptr<QThread> writer(QThread::create([&] {
            for (const QByteArray &c : chunks)
                stream->write(c);
        }));
        writer->start();
        QVERIFY(writer->wait(5000));
        // The total is 40 times 640, which is 25,600 bytes.
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == expected.size(); }));
        expectAllFramed();
        QCOMPARE(audioPayloads(fake->messages()), expected);
        for (const auto &m : fake->messages()) {
            // A message holds at most 3200 bytes, five chunks or 100 ms. The 25,600 bytes
            // therefore need at least eight messages.
            if (m.isAudio())
                QVERIFY(m.body.size() <= 3200);
        }
    }

    // When the speech thread gets its turn between two chunks, as it does while capture hands
    // over a chunk every 20 ms, each chunk goes out as one message the moment it is written: no
    // waiting for more audio to fill a batch, no timer.
    void eachChunkGoesOutAsItIsWritten() {
        startRecognizer(false);
        QList<QByteArray> chunks;
        for (int i = 0; i < 12; ++i)
            chunks << pcm(640, char(i));
        auto *onSpeechThread = new QObject;
        // The chunks are written on the speech thread itself, so the test decides exactly when
        // that thread's event loop gets a turn between two of them.
        onSpeechThread->moveToThread(SpeechServiceThread::thread());
        QMetaObject::invokeMethod(
            onSpeechThread,
            [&] {
                for (const QByteArray &c : chunks) {
                    stream->write(c);
                    // A few turns of the speech thread's loop, far less than any hold time.
                    for (int turn = 0; turn < 10 && stream->pendingBytes() > 0; ++turn)
                        QCoreApplication::processEvents();
                }
            },
            Qt::BlockingQueuedConnection);
        onSpeechThread->deleteLater();

        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == 12 * 640; }));
        QList<QByteArray> sent;
        for (const auto &m : fake->messages()) {
            if (m.isAudio() && m.contentType.isEmpty())
                sent << m.body;
        }
        // The list of messages is compared, not the joined audio. Two chunks sent as one message
        // would have the same bytes but would fail here.
        QCOMPARE(sent, chunks);
    }

    // While a turn is open, a pushed chunk is sent by the pushing thread itself: it reaches the
    // service while the speech thread is busy, and the sends stay in order.
    void pushedChunksGoOutWhileTheSpeechThreadIsBusy() {
        startRecognizer(false);
        QByteArray expected;
        {
            SpeechThreadHold hold;
            for (int i = 0; i < 5; ++i) {
                stream->write(pcm(640, char(i)));
                expected += pcm(640, char(i));
            }
            // The wait has to stand inside the hold. After it, the speech thread could send the
            // chunks itself and the test would prove nothing about the pushing thread.
            QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == expected.size(); }));
        }
        // Filtering by the current request id also shows that all five chunks went into the one
        // open turn.
        QCOMPARE(audioPayloads(fake->messages(), fake->currentRequestId(0)), expected);
        expectAllFramed();
    }

    // What the service said before a chunk was pushed is read first: a turn the service ended
    // while the speech thread was busy gets no more audio; the chunk waits and opens the next
    // turn's audio, after its context and header.
    void aTurnEndWaitingUnreadHoldsThePushedChunk() {
        startRecognizer(false);
        const QString first = fake->currentRequestId(0);
        stream->write(pcm(640, 1));
        // The first turn gets some audio before it is ended, so that both turns have sound and
        // their messages can be told apart below.
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == 640; }));
        {
            SpeechThreadHold hold;
            fake->sendTurnEnd(0);
            // The end of the turn must have left the fake before the next chunk is written.
            // Otherwise the pushing thread would find nothing to read and could rightly send into
            // the old turn.
            QVERIFY(waitUntil([&] { return fake->allSent(0); }));
            stream->write(pcm(640, 2));
            // The chunk is still in the stream when write returns: the pushing thread saw the end
            // of the turn and did not send. The speech thread is blocked, so it cannot have
            // changed this.
            QCOMPARE(stream->pendingBytes(), 640);
        }
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == 1280; }));
        expectAllFramed();
        const auto msgs = fake->messages();
        // Entry 3 is the first turn's audio, entries 4 and 5 open the second turn, and entry 6 is
        // the chunk that had to wait. It must carry the new request id.
        QCOMPARE(kinds(msgs), QStringList({"speech.config", "speech.context", "wav", "pcm", "speech.context", "wav",
                                           "pcm"}));
        QCOMPARE(msgs[3].requestId, first);
        QVERIFY(msgs[6].requestId != first);
        QCOMPARE(msgs[6].requestId, msgs[4].requestId);
        QCOMPARE(msgs[6].body, pcm(640, 2));
    }

    void aLoneChunkIsNotHeldBack() {
        startRecognizer(false);
        // This is a fifth of the 3200 bytes a message may hold, and it still has to go out when
        // nothing follows.
        stream->write(pcm(640));
        // No further audio arrives, so only the hold limit can send it.
        QVERIFY(waitUntil([&] { return audioPayloads(fake->messages()).size() == 640; }));
    }

    void stopFlushesEndsTheTurnAndCloses() {
        startRecognizer(false);
        // Atomic because the handler can run on another thread than the one that reads the count.
        std::atomic<int> stopped{0};
        recognizer->sessionStopped.connect([&](const QString &) { ++stopped; });
        // The fake is told to answer the end of the audio, which lets the session end on the
        // service's reply.
        fake->setAnswerEndOfAudio(true);
        stream->write(pcm(1280));
        // The stop follows the write directly, so audio that has not been sent yet must go out
        // before the connection closes. The checks below expect all 1280 bytes and then the empty
        // message that ends the audio.
        recognizer->stopContinuousRecognition();
        QVERIFY(waitUntil([&] { return !fake->isOpen(0); }));
        const auto msgs = fake->messages();
        QCOMPARE(audioPayloads(msgs), pcm(1280));
        QVERIFY(msgs.last().isAudio() && msgs.last().body.isEmpty());
        // A close that follows a stop must not be taken for a lost connection, so there is still
        // only the first handshake.
        QCOMPARE(fake->handshakes().size(), 1);
        // The service's end of the turn says it read it all.
        QVERIFY(waitUntil([&] { return stopped == 1; }));
    }
};

VELQO_TEST(TestSpeechRecognition)
#include "TestSpeechRecognition.moc"
