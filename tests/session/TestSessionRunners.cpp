#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <memory>

#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/SavedSessionList.h"
#include "history/VQTranslationHistoryDetailsModel.h"
#include "session/CloudRunner.h"
#include "session/HighPrecisionRunner.h"
#include "session/LiveSession.h"
#include "session/OnDeviceRunner.h"
#include "speech/KzrTool.h"
#include "speech/WRSDKManager.h"
#include "support/AsrStandIn.h"
#include "support/FakeBackend.h"
#include "support/FakeOnDeviceEngines.h"
#include "support/FakeSpeechService.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {

// Sound the test hands to the session itself, chunk by chunk.
class HandedAudio : public SessionAudioSource {
public:
    // Keeps the sink until stop() and ignores the lost handler, so this source never reports
    // itself as lost.
    bool start(ChunkSink sink, LostHandler, AudioDelivery asked) override {
        m_sink = std::move(sink);
        delivery = asked;
        ++starts;
        return true;
    }
    // With the sink gone, a push() after the stop does nothing instead of calling into a session
    // that has ended.
    void stop() override { m_sink = nullptr; }
    void push(const QByteArray &chunk) const {
        if (m_sink)
            m_sink(chunk);
    }
    // Counts start() calls, so 0 shows that the source was never opened.
    int starts = 0;
    // What the last start() asked for. Before a start it reads wholeChunks, so it means something
    // only once capture runs.
    AudioDelivery delivery = AudioDelivery::wholeChunks;

private:
    ChunkSink m_sink;
};

enum class Engine { cloud, highPrecision, onDevice };

} // namespace

// The macro specialises a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Engine)

// The engine runners of the live pages against the stand-in services: what a page relies on,
// without a page. A microphone in the private sound server gives them their audio route; the
// sound itself is handed over by the test.
class TestSessionRunners : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> pulse;
    // Answers the token requests, and the translation requests that the high-precision results
    // depend on.
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<FakeSpeechService> speech;
    std::unique_ptr<AsrStandIn> asr;
    std::unique_ptr<FakeEngines> device;
    std::unique_ptr<QWidget> host; // where the on-device translation session is hosted
    // Borrowed: the source is owned by the unique_ptr handed to the session, so this is valid only
    // as long as the session from the last makeRunner().
    HandedAudio *audio = nullptr;
    // Declared before `runner`, which is built on *session. Members are destroyed in reverse
    // order, so the runner goes first here too.
    std::unique_ptr<LiveSession> session;
    std::unique_ptr<SessionRunner> runner;
    // What the page would show: the results reported, in order, "source/translation[!]".
    QStringList results;

    // The raw pointer to the source is taken before the unique_ptr is moved into the session;
    // afterwards `handed` is empty. The on-device runner needs its engines and host set while its
    // concrete type is still known, hence the local variable before the move into `runner`.
    void makeRunner(Engine engine) {
        auto handed = std::make_unique<HandedAudio>();
        audio = handed.get();
        session = std::make_unique<LiveSession>(QStringLiteral("GCDTimer_timeCut_runnerTest"), std::move(handed));
        switch (engine) {
        case Engine::cloud:
            runner = std::make_unique<CloudRunner>(*session, CloudRunner::Mode::translation);
            break;
        case Engine::highPrecision:
            runner = std::make_unique<HighPrecisionRunner>(*session);
            break;
        case Engine::onDevice: {
            auto onDevice = std::make_unique<OnDeviceRunner>(*session);
            onDevice->setEngines(device->engines());
            onDevice->setHost(host.get());
            runner = std::move(onDevice);
            break;
        }
        }
        // Nothing is recorded and no name is passed in; the tests take the name an entry is saved
        // under from session->fileName().
        runner->setCaptureOptions({.record = false, .restartClock = true, .fileName = {}});
        connect(runner.get(), &SessionRunner::result, this,
                [this](const QString &source, const QString &translation, bool isFinal) {
                    // The "!" marks a final result: source "hello" with translation "译hello"
                    // becomes "hello/译hello!", and a partial one is the same without the mark.
                    results << source + "/" + translation + (isFinal ? "!" : "");
                });
        // The saved entry is what the page has shown by the time of the save.
        session->setSnapshot([this]() -> std::optional<VQHistoryListModel> {
            // A session with no recording name gives no entry at all rather than one with an empty
            // name.
            if (session->fileName().isEmpty())
                return std::nullopt;
            VQHistoryListModel record;
            record.fileName = session->fileName();
            record.title = QStringLiteral("runner test");
            // One row for each reported result, partial ones included, so the number of saved rows
            // must equal results.size().
            for (const QString &r : std::as_const(results)) {
                VQTranslationHistoryDetailsModel row;
                row.sourceText = r;
                record.models << row;
            }
            return record;
        });
    }

    // The spy exists before start(), so a captureStarted sent from within start() is counted as
    // well. False means that the start was refused or that the signal did not come exactly once
    // within ten seconds.
    bool startAndCapture() {
        QSignalSpy captured(runner.get(), &SessionRunner::captureStarted);
        if (!runner->start({english(), chinese()}))
            return false;
        return waitUntil([&] { return captured.size() == 1; }, 10000);
    }

    // The last field is what the high-precision service is given: this pair becomes type=en and
    // totype=zh-Hans in its address.
    static LanguageListModel english() { return {"Y", "英语（美国）", "en-US", "en"}; }
    static LanguageListModel chinese() { return {"J", "简体中文", "zh-CN", "zh-Hans"}; }

    // One result of the running engine, the way each service reports one.
    void reportFinal(Engine engine, const QString &text) {
        switch (engine) {
        case Engine::cloud:
            // The cloud phrase brings its translation along, so source and translation arrive
            // together.
            speech->sendTranslationPhrase(0, text, {{"zh-Hans", "译" + text}});
            break;
        case Engine::highPrecision:
            // Only recognised text is sent. The translation comes from the backend's
            // /translation_en_zh handler, so this result needs another round trip before it is
            // reported. A connection must already exist, as last() on an empty list is not
            // allowed.
            asr->peers.last()->socket->sendTextMessage(QJsonDocument(QJsonObject{{"text", text}, {"type", 0}})
                                                           .toJson(QJsonDocument::Compact));
            break;
        case Engine::onDevice:
            // The transcriber gives the text alone; the fake engines add the translation, which is
            // the text in angle brackets.
            device->speech->transcriber->emitResult(text, true);
            break;
        }
    }
    // The result a final `text` gives on each engine.
    static QString finalResult(Engine engine, const QString &text) {
        return engine == Engine::onDevice ? text + "/<" + text + ">!" : text + "/译" + text + "!";
    }
    // Returns every match instead of the first, so a caller can tell a missing entry from one
    // saved twice.
    static QList<VQHistoryListModel> savedUnder(const QString &fileName) {
        QList<VQHistoryListModel> found;
        for (const VQHistoryListModel &m : SavedSessionList::read())
            if (m.fileName == fileName)
                found << m;
        return found;
    }

    // Shared by the _data slots. It is not a slot itself, so QTest does not run it as a test.
    static void engines_data() {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("cloud") << Engine::cloud;
        QTest::newRow("high precision") << Engine::highPrecision;
        QTest::newRow("on the device") << Engine::onDevice;
    }

private Q_SLOTS:
    // A skip here skips all tests of the class, since none of them can capture without the sound
    // server.
    void initTestCase() {
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // Set before init() encrypts the speech token, so that the token is encrypted and read
        // with the same key.
        ServiceKeyCipher::useTestKey();
    }

    // Runs before each data row, so no server, connection or result carries over from the row
    // before. The addresses are set here, before a test makes its runner.
    void init() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = "runner-1";
        UserBaseModel::store(profile);
        VQGlobalOptionManager::shared().setIsMicRelay(true);
        pulse = std::make_unique<PulseFixture>();
        // UINT32_MAX in place of an index means that the microphone could not be loaded, and the
        // row fails here instead of later in a wait for capture.
        QVERIFY(pulse->loadInput("velqo_runner_mic", "Runner Test Mic", "microphone") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", "velqo_runner_mic"});

        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        backend->replySuccess("/api/SecretKey/GetTokenV2",
                              QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                          {"area", "eastasia"},
                                          {"expires", 480}});
        backend->replySuccess("/api/Member/GetKZRToken", R"({"asr_key":"kzr-key"})");
        // Echoes the text with "译" in front, so the expected translation can be worked out from
        // any source text: "hello" comes back as "译hello".
        backend->setHandler("/translation_en_zh", [](const FakeBackend::Request &r) {
            const QString text = r.json().value("text").toString();
            return FakeBackend::Reply{200, QJsonDocument(QJsonObject{{"text", text}, {"translated_text", "译" + text}})
                                               .toJson(QJsonDocument::Compact)};
        });
        qputenv("VELQO_TRANSLATE_BASE", backend->baseUrl().toUtf8());
        speech = std::make_unique<FakeSpeechService>();
        speech->useForSpeech();
        asr = std::make_unique<AsrStandIn>();
        qputenv("VELQO_ASR_HOST", asr->hostSetting().toUtf8());
        device = std::make_unique<FakeEngines>();
        device->speech->needsAssets = false;
        host = std::make_unique<QWidget>();
        host->show();
        results.clear();
    }

    void cleanup() {
        if (runner && runner->isActive())
            runner->stop();
        TestHelpers::drainMainQueue(100);
        runner.reset();
        session.reset();
        // These two are shared objects that outlive the test; a connection left open on them would
        // reach into the next row.
        WRSDKManager::shared().stopTranslation();
        KzrTool::shared().closeSocket();
        TestHelpers::drainMainQueue(100);
        host.reset();
        device.reset();
        asr.reset();
        speech.reset();
        backend.reset();
        pulse.reset();
    }

    // Results reach the page while their session runs: not after its stop, not in the next
    // session; the stop saves what was shown, under the session's recording name.
    void resultsBelongToTheirSession_data() { engines_data(); }
    // Follows one session from its first sound to after its end: the sound arrives at the engine,
    // a sentence is shown, the stop saves it, and a late report changes nothing.
    void resultsBelongToTheirSession() {
        QFETCH(Engine, engine);
        makeRunner(engine);
        QVERIFY(startAndCapture());
        QVERIFY(VQGlobalOptionManager::shared().isTranslate());
        if (engine == Engine::highPrecision) {
            QVERIFY(waitUntil([&] { return asr->peers.size() == 1; }));
            // The language pair travels in the address of the connection, so it can be checked
            // before any sound is sent.
            const QUrlQuery query(asr->peers[0]->url);
            QCOMPARE(query.queryItemValue("type") + ">" + query.queryItemValue("totype"), QString("en>zh-Hans"));
        }
        // The handed sound reaches the engine.
        const QByteArray chunk(640, '\x11');
        audio->push(chunk);
        switch (engine) {
        case Engine::cloud:
            QVERIFY(waitUntil([&] {
                const auto messages = speech->messagesOn(0);
                // Looks for the first 64 bytes inside a body rather than for an equal body, so the
                // match does not depend on how the 640 bytes are divided into messages.
                return std::any_of(messages.begin(), messages.end(),
                                   [&](const auto &m) { return m.isAudio() && m.body.contains(chunk.left(64)); });
            }));
            break;
        case Engine::highPrecision:
            // Here the chunk has to arrive as one frame, byte for byte.
            QVERIFY(waitUntil([&] { return asr->peers[0]->frames.contains(chunk); }));
            break;
        case Engine::onDevice:
            // Shows only that some buffer got to the analyzer; its content is not compared.
            QVERIFY(waitUntil([&] { return !device->speech->analyzer->buffers.isEmpty(); }));
            break;
        }

        reportFinal(engine, "hello");
        QVERIFY(waitUntil([&] { return results.contains(finalResult(engine, "hello")); }, 8000));
        // Name and id are taken while the session runs, because the checks after the stop need the
        // values it had then.
        const QString fileName = session->fileName();
        const QUuid running = session->id();
        QSignalSpy stopped(runner.get(), &SessionRunner::stopped);
        // The device's service finishes its last sentence at the stop: the save waits for it.
        if (engine == Engine::onDevice)
            device->speech->analyzer->finalResultsOnFinalize = {"bye"};
        // True means that the session ended within the call. On the device it returns false, and
        // the `stopped` signal tells when the last sentence is in and the end is complete.
        const bool ended = runner->stop();
        QCOMPARE(ended, engine != Engine::onDevice);
        if (!ended) {
            QVERIFY(waitUntil([&] { return stopped.size() == 1; }));
            // The sentence finished by the stop, "bye/<bye>!", has to be reported before
            // `stopped`, or the saved entry would lack it.
            QCOMPARE(results.last(), finalResult(engine, "bye"));
        }
        QVERIFY(!session->isCurrent(running));
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        const QList<VQHistoryListModel> saved = savedUnder(fileName);
        // Exactly one entry: the stop neither missed the save nor made it twice.
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().models.size(), results.size());

        // What the engines still report for the ended session is dropped.
        const int before = results.size();
        // Called on the shared manager directly, as if the service had spoken after the stop.
        if (engine == Engine::cloud)
            WRSDKManager::shared().didSelectItemTranReslut("late", "迟");
        if (engine == Engine::highPrecision) {
            FResult late;
            late.reply = QJsonObject{{"text", "late"}, {"translated_text", "迟"}};
            // The reply carries the id of the ended session. That id is no longer current, which
            // is how the runner can tell it from a reply for a running one.
            static_cast<HighPrecisionRunner *>(runner.get())->handleTextTranslationReply(late, true, running);
        }
        // Gives queued calls time to arrive; without the wait the count could be unchanged merely
        // because nothing had run yet. The on-device row makes no late report of its own.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(results.size(), before);
    }

    // The cloud service takes any payload size: its runner asks for the sound as it is
    // captured, and pieces smaller than a chunk reach the service at once, complete and in
    // order. The other engines are given whole chunks.
    void eachEngineIsGivenTheSoundAsItTakesIt_data() {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<bool>("asCaptured");
        QTest::newRow("cloud") << Engine::cloud << true;
        QTest::newRow("high precision") << Engine::highPrecision << false;
        QTest::newRow("on the device") << Engine::onDevice << false;
    }
    void eachEngineIsGivenTheSoundAsItTakesIt() {
        QFETCH(Engine, engine);
        QFETCH(bool, asCaptured);
        makeRunner(engine);
        QVERIFY(startAndCapture());
        // Read after capture has begun, since the source learns the delivery in its start().
        QCOMPARE(audio->delivery, asCaptured ? AudioDelivery::asCaptured : AudioDelivery::wholeChunks);
        if (engine != Engine::cloud)
            return;
        QByteArray pieces;
        // Six pieces of 160 bytes, 960 in all, each filled with its own value from 0x21 to 0x26. A
        // lost, doubled or swapped piece therefore shows in the comparison.
        for (int i = 0; i < 6; ++i) {
            const QByteArray piece(160, char(0x21 + i));
            pieces += piece;
            audio->push(piece);
        }
        auto audioAtTheService = [&] {
            QByteArray all;
            for (const FakeSpeechService::Message &m : speech->messagesOn(0)) {
                // Audio messages that name a content type are left out; only the bodies without
                // one are joined and compared.
                if (m.isAudio() && m.contentType.isEmpty())
                    all += m.body;
            }
            return all;
        };
        // Waits for at least the full size, not the exact one, so that surplus bytes end the wait
        // and fail in the comparison below, where they can be seen.
        QVERIFY(waitUntil([&] { return audioAtTheService().size() >= pieces.size(); }));
        QCOMPARE(audioAtTheService(), pieces);
    }

    // A stop before the engine was ready: the ready report, the token or the prepared service
    // that come later start no capture, and nothing is saved.
    void aStopWhileStartingStartsNothing_data() { engines_data(); }
    // stop() follows start() with no wait between them, so the answers to what start() asked for
    // come in after the stop.
    void aStopWhileStartingStartsNothing() {
        QFETCH(Engine, engine);
        makeRunner(engine);
        QSignalSpy captured(runner.get(), &SessionRunner::captureStarted);
        // Entries are counted because there is no file name to look one up by.
        const int savedBefore = int(SavedSessionList::read().size());
        QVERIFY(runner->start({english(), chinese()}));
        runner->stop();
        QVERIFY(!runner->isActive());
        switch (engine) {
        case Engine::cloud:
            // Once the request has reached the backend its reply is on the way; the ready report
            // is then made by hand, so both come after the stop.
            QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/SecretKey/GetTokenV2").isEmpty(); }));
            static_cast<CloudRunner *>(runner.get())->didWRSDKInit();
            break;
        case Engine::highPrecision:
            QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/Member/GetKZRToken").isEmpty(); }));
            break;
        case Engine::onDevice:
            break;
        }
        // Time for the late answers to arrive. The zeros below would prove nothing if they were
        // read at once.
        TestHelpers::drainMainQueue(300);
        QCOMPARE(captured.size(), 0);
        // Checks the source itself and not only the signal: it was not even opened.
        QCOMPARE(audio->starts, 0);
        QVERIFY(asr->peers.isEmpty());
        QCOMPARE(int(SavedSessionList::read().size()), savedBefore);
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
    }

    // How each engine's trouble reaches the page: an error or a lost connection to stop on,
    // or a failure that ends the session with the text the user reads.
    void troubleReachesThePage_data() {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("reported"); // "error", "dropped" or "failed:<message>"
        QTest::newRow("cloud cancellation") << Engine::cloud << "cancel" << "error";
        QTest::newRow("socket closed by the service") << Engine::highPrecision << "close" << "dropped";
        // Nothing after the colon: this failure carries an empty message.
        QTest::newRow("token without key") << Engine::highPrecision << "no key" << "failed:";
        QTest::newRow("device fails while running") << Engine::onDevice << "run error"
                                                    << "failed:" + fakeError("busy").description;
        // A failed start is reported with the runner's own text, not the engine's "no model",
        // while an error during the run passes on the engine's "busy".
        QTest::newRow("device does not start") << Engine::onDevice << "start error"
                                               << "failed:" + OnDeviceRunner::kModelNotReadyText;
    }
    // Troubles of the start are set up before start(); the others are caused once the engine runs.
    // All three signals write to one list, so a report of the wrong kind or a second one seen by
    // then fails the comparison.
    void troubleReachesThePage() {
        QFETCH(Engine, engine);
        QFETCH(QString, trouble);
        QFETCH(QString, reported);
        // Replaces the reply set in init() with one that succeeds but has no asr_key, so it must
        // be in place before start().
        if (trouble == "no key")
            backend->replySuccess("/api/Member/GetKZRToken", R"({"other":"x"})");
        makeRunner(engine);
        if (trouble == "start error")
            device->speech->analyzerPrepareError = fakeError("no model");
        QStringList seen;
        connect(runner.get(), &SessionRunner::engineError, this, [&] { seen << "error"; });
        connect(runner.get(), &SessionRunner::dropped, this, [&] { seen << "dropped"; });
        connect(runner.get(), &SessionRunner::failed, this, [&](const QString &m) { seen << "failed:" + m; });
        QVERIFY(runner->start({english(), chinese()}));
        if (trouble == "cancel") {
            // Waits for the connection and for capture, so that the close hits a running session
            // and not one still starting.
            QVERIFY(waitUntil([&] { return speech->connectionCount() == 1 && runner->isCapturing(); }, 10000));
            speech->close(0, 1007, "bad parameters");
        } else if (trouble == "close") {
            // The peer's socket pointer can be null, so it is checked before it is used to close
            // the connection from the service's side.
            QVERIFY(waitUntil([&] { return asr->peers.size() == 1 && !asr->peers[0]->socket.isNull(); }));
            asr->peers[0]->socket->close();
        } else if (trouble == "run error") {
            QVERIFY(waitUntil([&] { return runner->isCapturing(); }));
            device->speech->transcriber->emitError(fakeError("busy"));
        }
        QVERIFY2(waitUntil([&] { return !seen.isEmpty(); }, 10000), qPrintable(trouble));
        QCOMPARE(seen, QStringList{reported});
        if (trouble == "no key" || trouble == "start error")
            QVERIFY(!runner->isCapturing());
    }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file.
VELQO_TEST(TestSessionRunners)
#include "TestSessionRunners.moc"
