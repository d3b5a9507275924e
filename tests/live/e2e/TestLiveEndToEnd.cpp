#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QtEndian>

#include <memory>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/FNetworkTool.h"
#include "core/MCGCDTimer.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/RecordingTool.h"
#include "history/SavedSessionList.h"
#include "live/LiveLanguageRules.h"
#include "live/TranslateCell.h"
#include "live/TranslateOptionView.h"
#include "live/VQTranslatePagerVC.h"
#include "platform/audio/PcmPlayer.h"
#include "session/LiveSession.h"
#include "session/SubtitleTool.h"
#include "speech/AppleLiveTranslationService.h"
#include "speech/KzrTool.h"
#include "speech/VQAudioDeviceManager.h"
#include "speech/WRSDKManager.h"
#include "support/AsrStandIn.h"
#include "support/FakeBackend.h"
#include "support/FakeOnDeviceEngines.h"
#include "support/FakeSpeechService.h"
#include "support/PrivatePulseServer.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/StandInLanguages.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/LoadingView.h"
#include "uikit/ProgressHUD.h"
#include "uikit/TipVC.h"

using TestHelpers::waitUntil;

namespace {
// init() makes this the default source, so finding it there again after a stop shows that the
// session gave the input back.
const QString kMic = "velqo_live_mic";
const QString kLoopbackSink = "velqo_output"; // what scripts/install-loopback loads

// Text that is not a JSON object gives an empty object, so a bad frame fails at the value
// comparison that follows.
QJsonObject frame(const QString &text) {
    return QJsonDocument::fromJson(text.toUtf8()).object();
}
} // namespace

// The live subtitle page from the sound card to the rows, the floating window, the share
// server and the saved session: the real page, the private sound server, the stand-in backend,
// the stand-in speech service and WebSocket servers for the recognition and share sockets.
class TestLiveEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> pulse;
    // cleanup() releases this last, so requests still have an answering host while the page and
    // the sockets go down.
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<FakeSpeechService> speech;
    std::unique_ptr<AsrStandIn> shareServer;
    // The same class serves both sockets, but as two instances, so recognition peers never mix
    // with share peers.
    std::unique_ptr<AsrStandIn> asr;

    // Returns null when there is no window or it holds no page. The page is a child of the window,
    // so the pointer must not be used once that window is gone.
    VQTranslatePagerVC *openPage() {
        VQGlobalOptionManager::shared().openTranslateWindow();
        QWidget *window = VQGlobalOptionManager::shared().translateWindow();
        return window ? window->findChild<VQTranslatePagerVC *>() : nullptr;
    }
    // Joins both lines of a row, as in "hel/你". A row without a cell gives an empty string, so a
    // test can poll for a row that does not exist yet.
    static QString rowText(VQTranslatePagerVC *page, int row) {
        TranslateCell *cell = page->rowCell(row);
        return cell ? cell->sourceLab()->text() + "/" + cell->targetLab()->text() : QString();
    }
    // The width of a label's text as drawn in its window, where the screen is black beneath the
    // window's partly transparent background. 0 when nothing of it is drawn.
    static int drawnTextWidth(const QLabel *label) {
        const QImage drawn = TestHelpers::shownArea(label);
        // This format has no alpha channel, so drawing onto it blends the half transparent window
        // with what lies beneath.
        QImage screen(drawn.size(), QImage::Format_RGB32);
        // A new QImage holds undefined pixels, and leftover light ones would count as text.
        screen.fill(Qt::black);
        // The temporary painter ends with this statement, so the image is finished before it is
        // measured.
        QPainter(&screen).drawImage(0, 0, drawn);
        // Lightness runs from 0 to 255, so the limit of 128 keeps the light text and drops the
        // dark background around it.
        return TestHelpers::inkRect(screen, [](const QColor &c) { return c.lightness() > 128; }).width();
    }
    // Calls read() each time, so a polling test sees an entry that is added or changed later. The
    // match is returned as a copy and stays valid after the loop's list is gone.
    static std::optional<VQHistoryListModel> savedEntry(const QString &fileName) {
        for (const VQHistoryListModel &m : SavedSessionList::read()) {
            if (m.fileName == fileName)
                return m;
        }
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase() skips every test of the class, so none of them runs against the
        // user's own sound server.
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        ServiceKeyCipher::useTestKey();
        // The share test drops a connection and waits for the client to return, so the delays are
        // kept short. The setting is made once because the client is shared by all tests.
        SubtitleTool::shared().setReconnectDelays(50, 200);
    }

    void init() {
        // Comes before anything is stored, so that a choice made by an earlier test, such as the
        // translation type, does not carry over.
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        // The first test finds this id again as shareId and sendTo in the frames sent to viewers.
        profile.userId = "1234";
        UserBaseModel::store(profile);

        pulse = std::make_unique<PulseFixture>();
        // Sessions on system audio record from this sink's monitor; noLoopbackNoSession() unloads
        // it again to test the refusal.
        QVERIFY(PulseFixture::installLoopback());
        QVERIFY(pulse->loadInput(kMic, "Live Test Mic", "microphone") != UINT32_MAX);
        // The source has to be loaded before it can be named as the default.
        PulseFixture::pactl({"set-default-source", kMic});

        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        // The two languages arrive by request after the page opens, which is why tests wait for
        // leftLanguages to reach 2 before they click.
        backend->setHandler("/api/language/getlist", [](const FakeBackend::Request &) {
            return FakeBackend::Reply{
                200, QJsonDocument(FakeBackend::envelope(true, "ok", standInEnglishAndChinese())).toJson()};
        });
        // The key is encrypted with the test key set in initTestCase(). The plain "speech-token"
        // must come out again in the handshake's Authorization header.
        backend->replySuccess("/api/SecretKey/GetTokenV2",
                              QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                          {"area", "eastasia"},
                                          {"expires", 480}});
        // Differs from the service's "你好" by one mark, so a row or saved entry shows whether the
        // polish has reached it.
        backend->replySuccess("/api/Ai/GetPolish", "你好！");
        // The value is JSON text inside a string, unlike the object given for the token. Its
        // "kzr-key" returns as the key in the recognition socket's address.
        backend->replySuccess("/api/Member/GetKZRToken", R"({"asr_key":"kzr-key"})");
        // Text starting with "hello" becomes "你好" and other text gets "译" in front. So "hel" gives
        // "译hel", which tells a partial translation from the final one.
        backend->setHandler("/translation_en_zh", [](const FakeBackend::Request &r) {
            const QString text = r.json().value("text").toString();
            const QString translated = text.startsWith("hello") ? "你好" : "译" + text;
            return FakeBackend::Reply{
                200, QJsonDocument(QJsonObject{{"text", text}, {"translated_text", translated}})
                         .toJson(QJsonDocument::Compact)};
        });
        // The address differs with each backend instance, so it is set again for each test, before
        // the page opens.
        qputenv("VELQO_TRANSLATE_BASE", backend->baseUrl().toUtf8());

        speech = std::make_unique<FakeSpeechService>();
        speech->useForSpeech();
        shareServer = std::make_unique<AsrStandIn>();
        qputenv("VELQO_LIVE_SHARE_WS", shareServer->hostSetting().toUtf8());
        asr = std::make_unique<AsrStandIn>();
        qputenv("VELQO_ASR_HOST", asr->hostSetting().toUtf8());

        // Both codes of a language matter: the first test expects the handshake to ask for
        // "zh-Hans", not "zh-CN".
        LiveLanguageRules::store("leftTcAIModel", {"Y", "英语（美国）", "en-US", "en"});
        LiveLanguageRules::store("rightTcAIModel", {"J", "简体中文", "zh-CN", "zh-Hans"});
    }

    void cleanup() {
        // Closing comes first because it ends a session that is still running, and that needs the
        // sound server and the sockets alive.
        VQGlobalOptionManager::shared().closeTranslateWindow();
        // Lets calls already queued by the closed page run before the objects they may reach are
        // destroyed.
        TestHelpers::drainMainQueue(100);
        // This choice sits in a shared manager and would turn the next test's system audio session
        // into a microphone session.
        VQGlobalOptionManager::shared().setIsMicRelay(false);
        pulse.reset();
        asr.reset();
        shareServer.reset();
        speech.reset();
        backend.reset();
    }

    // One session from before its start until after its stop. The blocks build on each other: the
    // final result needs the row made by the partial one, and the reconnect needs the first share
    // peer.
    void systemAudioThroughTheCloudEngineToRowsShareAndHistory() {
        VQTranslatePagerVC *page = openPage();
        QVERIFY(page);
        QWidget *window = VQGlobalOptionManager::shared().translateWindow();
        // The click below needs a language pair, and the pair is set only after the list has been
        // answered.
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2 && page->rightModel; }));
        QCOMPARE(page->leftModel->name, QString("英语（美国）"));
        QCOMPARE(page->rightModel->name, QString("简体中文"));

        // Start: the route goes to the loopback, the engine connects with its token.
        page->didSelectOption(5);
        // Checked without waiting, since the page must turn to playing within the click; the
        // connection and saveModel follow later.
        QVERIFY(page->isPlaying);
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("结束"));
        QCOMPARE(PulseFixture::defaultSink(), VQAudioDeviceManager::kMultiOutputUID);
        // A sink's monitor carries whatever is played into it, so the session hears the computer's
        // output and not the microphone.
        QCOMPARE(PulseFixture::defaultSource(), kLoopbackSink + ".monitor");
        // The longer limit covers the token request, its decryption and the handshake, which run
        // one after the other.
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1 && page->saveModel; }, 10000));
        QCOMPARE(speech->handshakes().first().header("Authorization"), QString("Bearer speech-token"));
        QCOMPARE(speech->handshakes().first().query.queryItemValue("to"), QString("zh-Hans"));

        // Share while running: the share tip shows and the share socket opens.
        page->didSelectOption(10);
        QVERIFY(page->tip1Window()->isVisible());
        QVERIFY(
            waitUntil([&] { return SubtitleTool::shared().isConnected() && !shareServer->peers.isEmpty(); }));

        // A tone played on the computer's output reaches the recognizer through the loopback.
        PcmPlayer player;
        QVERIFY(player.play(PulseFixture::tone(440, 1500), 16000, 1).ok());
        // Audio messages alone would also be sent for silence. A peak above 3000 shows that the
        // tone itself came through.
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(0)) > 3000; }, 10000));

        // A partial result, then the final one.
        speech->sendTranslationHypothesis(0, "hel", {{"zh-Hans", "你"}});
        QVERIFY(waitUntil([&] { return rowText(page, 0) == "hel/你"; }));
        TranslateCell *cell = page->rowCell(0);
        QCOMPARE(cell->window(), window); // the floating window shows the row
        QVERIFY(cell->isVisible() && cell->sourceLab()->isVisible() && cell->targetLab()->isVisible());
        // As the user sees it, once the start's overlay has gone: both lines drawn in the window,
        // light on its dark background.
        QVERIFY(waitUntil([&] { return !page->tipView()->isVisible(); }));
        // Kept for comparison: "hello" and "你好" are wider than "hel" and "你", so growth shows that
        // the final texts were really painted.
        const int partialSource = drawnTextWidth(cell->sourceLab());
        const int partialTarget = drawnTextWidth(cell->targetLab());
        QVERIFY2(partialSource > 0 && partialTarget > 0,
                 qPrintable(QString("drawn %1 and %2 wide").arg(partialSource).arg(partialTarget)));
        speech->sendTranslationPhrase(0, "hello", {{"zh-Hans", "你好"}});
        QVERIFY(waitUntil([&] { return page->rowCell(0)->sourceLab()->text() == "hello"; }));
        // The final result must overwrite the partial row; a second row would mean it had been
        // added as a new line.
        QCOMPARE(page->rows.dataArr.size(), 1);
        // This is the row the next line goes to. A value of 1 means row 0 is finished and a new
        // partial result opens row 1.
        QCOMPARE(page->rows.startIndex, 1);
        // The final line replaces the partial one where it was drawn.
        QVERIFY2(waitUntil([&] {
                     // Polled because a label's text can be set before it is painted, and both
                     // lines must have grown.
                     return drawnTextWidth(page->rowCell(0)->sourceLab()) > partialSource &&
                            drawnTextWidth(page->rowCell(0)->targetLab()) > partialTarget;
                 }),
                 qPrintable(QString("drawn %1 and %2 wide")
                                .arg(drawnTextWidth(page->rowCell(0)->sourceLab()))
                                .arg(drawnTextWidth(page->rowCell(0)->targetLab()))));
        // The polish of the finished line replaces its translation.
        QVERIFY(waitUntil([&] { return rowText(page, 0) == "hello/你好！"; }));
        const auto polish = backend->requestsTo("/api/Ai/GetPolish");
        // One request for two results shows that the partial text "hel" was not sent for
        // polishing.
        QCOMPARE(polish.size(), 1);
        // The target is given by its display name here, while the speech service gets the code
        // "zh-Hans".
        QCOMPARE(polish.first().json(), (QJsonObject{{"text", "hello"}, {"to", "简体中文"}}));

        // The finished line reaches the saved session while the session still runs; saves of a
        // running session are gathered into one write a second.
        QVERIFY(waitUntil(
            [&] {
                // An entry may already exist with the plain "你好", so the poll goes on until the
                // polished text is in it.
                const auto s = savedEntry(page->fileName);
                return s && s->models.size() == 1 && s->models.first().resultText == "你好！";
            }));

        // Viewers got the partial line, then the finished one (the polish is not shared).
        QVERIFY(waitUntil([&] { return shareServer->peers[0]->texts.size() == 2; }));
        const QJsonObject partial = frame(shareServer->peers[0]->texts[0]);
        const QJsonObject final = frame(shareServer->peers[0]->texts[1]);
        QCOMPARE(partial.value("isSentence"), QJsonValue(false));
        // Joining both fields checks them in one comparison: "hel" and "你" give "hel你".
        QCOMPARE(partial.value("originalText").toString() + partial.value("translatedText").toString(),
                 QString("hel你"));
        QCOMPARE(final.value("isSentence"), QJsonValue(true));
        QCOMPARE(final.value("originalText").toString() + final.value("translatedText").toString(),
                 QString("hello你好"));
        QCOMPARE(final.value("shareId"), QJsonValue("1234"));
        QCOMPARE(final.value("sendTo"), QJsonValue("1234"));

        // The share server drops the connection: the tip says so until the client is back.
        const QString sharedText = page->shareTip()->tipLab()->text();
        // Closed from the server's side, so the client sees a loss it did not ask for and has to
        // reconnect by itself.
        shareServer->peers[0]->socket->close();
        QVERIFY(waitUntil([&] { return page->shareTip()->tipLab()->text().contains("断开"); }));
        // The closed peer stays in the list and the new connection is appended, so a size of 2
        // means that the client came back.
        QVERIFY(waitUntil(
            [&] { return shareServer->peers.size() == 2 && SubtitleTool::shared().isConnected(); }));
        QCOMPARE(page->shareTip()->tipLab()->text(), sharedText);

        // Stop: the session is saved with its recording and the microphone is the input again.
        const QString fileName = page->fileName;
        // Copied before the stop because the lookups below need the name whatever the page holds
        // afterwards.
        QVERIFY(!fileName.isEmpty());
        QTest::qWait(1100); // one tick of the clock
        page->didSelectOption(5);
        QVERIFY(!page->isPlaying);
        // Read right after the click, as this text belongs to the moment of saving.
        QCOMPARE(page->tipView()->tipLab()->text(), QString("结束保存中..."));
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains(VQTranslatePagerVC::kClockTimerName));
        // The last digit is left open because the waits before the stop vary in length.
        QVERIFY(page->optionView()->timeLab()->text().startsWith("00:00:0"));
        // No polling here: the stop must write the entry before it returns and may not leave it to
        // the gathered writes.
        const auto saved = savedEntry(fileName);
        QVERIFY(saved);
        // The title joins the audio source and the engine; the microphone tests expect "麦克风" and
        // "高精" in the same places.
        QCOMPARE(saved->title, QString("同声传译(系统)(AI同传PRO)"));
        QCOMPARE(saved->models.size(), 1);
        QCOMPARE(saved->models.first().sourceText + saved->models.first().resultText, QString("hello你好！"));
        QVERIFY(QFileInfo(RecordingTool::shared().recordingPath(fileName)).size() > 0);
        QCOMPARE(PulseFixture::defaultSource(), kMic);
        // The combined output exists for the session only. Once it is removed, playback has to be
        // back on "spk".
        QVERIFY(!PulseFixture::sink(VQAudioDeviceManager::kMultiOutputUID));
        QCOMPARE(PulseFixture::defaultSink(), QString("spk"));

        // A result the engine still reports for the stopped session changes nothing.
        WRSDKManager::shared().didSelectItemTranReslut("late", "迟");
        TestHelpers::drainMainQueue(100);
        QCOMPARE(page->rows.dataArr.size(), 1);
        QCOMPARE(rowText(page, 0), QString("hello/你好！"));
        QCOMPARE(shareServer->peers[0]->texts.size(), 2);
    }

    // Recognised text arrives over the WebSocket and each text is translated by an HTTP request,
    // so a row fills from two sources.
    void highPrecisionOnTheMicrophone() {
        // Set before the page opens, since the labels checked right after opening must already
        // show the microphone and the type.
        VQGlobalOptionManager::shared().setIsMicRelay(true);
        Defaults::set(DefaultsKeys::tcTranslationType(), 2);
        VQTranslatePagerVC *page = openPage();
        QVERIFY(page);
        QCOMPARE(page->optionView()->equipmentLab()->text(), QString("麦克风声音"));
        QCOMPARE(page->optionView()->typeBtn()->currentText(), QString("高精同传"));
        page->didSelectOption(5);
        QVERIFY(page->isPlaying);
        QVERIFY(page->highPrecisionBackend); // no on-device engine here
        QCOMPARE(PulseFixture::defaultSource(), kMic);

        // The key from the backend opens the recognition socket with the stored (default) pair.
        QVERIFY(waitUntil([&] { return asr->peers.size() == 1 && page->saveModel; }));
        // The address of the handshake holds the key and both languages: "kzr-key", "en" and "zh".
        const QUrlQuery query(asr->peers[0]->url);
        QCOMPARE(asr->peers[0]->url.path(), QString("/myasr"));
        QCOMPARE(query.queryItemValue("key") + query.queryItemValue("type") + query.queryItemValue("totype"),
                 QString("kzr-keyenzh"));
        QVERIFY(waitUntil([&] { return !asr->peers[0]->frames.isEmpty(); })); // microphone audio flows
        QCOMPARE(asr->peers[0]->frames.first().size(), 640);

        QWebSocket *socket = asr->peers[0]->socket;
        // In these frames type 1 marks a partial text and type 0 a finished one.
        socket->sendTextMessage(R"({"text":"hel","type":1})");
        QVERIFY(waitUntil([&] { return rowText(page, 0) == "hel/译hel"; }));
        // The two spaces after the comma are there on purpose: the row must show "hello,there"
        // without them.
        socket->sendTextMessage(R"({"text":"hello,  there","type":0})");
        QVERIFY(waitUntil([&] { return rowText(page, 0) == "hello,there/你好"; }));
        QCOMPARE(page->rows.startIndex, 1);
        socket->sendTextMessage(R"({"text":"next","type":1})");
        QVERIFY(waitUntil([&] { return rowText(page, 1) == "next/译next"; }));
        // The type meant here is the translation type set to 2 at the top, not the type in the
        // frames, since a frame of type 0 was sent above.
        QCOMPARE(backend->requestsTo("/api/Ai/GetPolish").size(), 0); // only type 0 is polished

        // Taken while the first session runs, because the restart gives the session a new id.
        const QUuid firstSession = page->session().id();
        const QString fileName = page->fileName;
        page->didSelectOption(5);
        QVERIFY(waitUntil([&] { return asr->peers[0]->closed; }));
        // 1000 is the WebSocket code for a normal closure, so the client said goodbye and did not
        // just drop the line.
        QCOMPARE(asr->peers[0]->closeCode, 1000);
        const auto saved = savedEntry(fileName);
        QVERIFY(saved);
        QCOMPARE(saved->title, QString("同声传译(麦克风)(高精)"));
        // The second model is "next", which never got a final result: a stop keeps the unfinished
        // line too.
        QCOMPARE(saved->models.size(), 2);

        // A translation that answers the first session after a new one started is dropped.
        QTest::qWait(1100); // a new recording needs a new second
        page->didSelectOption(5);
        // A restart must begin with no rows, or the old lines would be saved again under the new
        // name.
        QVERIFY(page->isPlaying && page->rows.dataArr.isEmpty());
        FResult late;
        late.reply = QJsonObject{{"text", "late"}, {"translated_text", "迟"}};
        // A session is running at this moment, so a check for "running" would let the reply in.
        // Only the old session id tells that it is late.
        page->highPrecisionRunner().handleTextTranslationReply(late, true, firstSession);
        TestHelpers::drainMainQueue(100);
        QVERIFY(page->rows.dataArr.isEmpty());
        QCOMPARE(page->rows.startIndex, 0);
        page->didSelectOption(5);
    }

    // Two states part here: isTranslate() turns false when the engine cancels, while isPlaying and
    // the button wait for the user's click.
    void cloudCancellationStopsTheSessionButKeepsTheButton() {
        VQTranslatePagerVC *page = openPage();
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2; }));
        page->didSelectOption(5);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1 && page->saveModel; }, 10000));
        const QString fileName = page->fileName;
        // 1007 is the WebSocket code for data that does not fit its message type.
        speech->close(0, 1007, "bad parameters"); // the service refuses: the engine cancels
        QVERIFY(waitUntil([&] { return !VQGlobalOptionManager::shared().isTranslate(); }, 10000));
        QVERIFY(page->isPlaying);
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("结束"));
        // The entry must be there already, as saving happens at the cancellation and not at the
        // later click.
        QVERIFY(savedEntry(fileName));
        QCOMPARE(PulseFixture::defaultSource(), kMic);

        // The page still counts as playing, so this click ends the session on the page instead of
        // starting a new one.
        page->didSelectOption(5);
        QVERIFY(!page->isPlaying);
        QCOMPARE(page->tipView()->tipLab()->text(), QString("结束保存中..."));
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("开始"));
    }

    // The sound server dies mid-session and stays away: the user is told, the session ends as
    // a stop click ends it, and what it had is saved with its recording.
    void soundServerLossEndsTheSessionAndSaves() {
        VQTranslatePagerVC *page = openPage();
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2; }));
        // The loss is reported through the shared HUD, which needs this page as the place to show
        // it.
        ProgressHUD::shared().containerView = page;
        // The route is prepared on the shared server; the recorder and the recording open their
        // streams on this test's own server, which plays a tone and is killed.
        PrivatePulseServer server;
        // Has to run before the start click, so that the recorder's stream is opened on the server
        // that is killed later.
        QVERIFY(server.start());
        // Small values make the session give up on the dead server well within the wait below.
        page->session().setReconnectPolicy(20, 40, 2);
        page->didSelectOption(5);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1 && page->saveModel; }, 10000));
        // The tone comes from the private server, so hearing it proves that the session records
        // there and that the kill will hit it.
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(0)) > 3000; }, 10000));
        speech->sendTranslationPhrase(0, "hello", {{"zh-Hans", "你好"}});
        QVERIFY(waitUntil([&] { return page->rows.dataArr.size() == 1; }));
        const QString fileName = page->fileName;
        const QString recording = RecordingTool::shared().recordingPath(fileName);
        // Makes sure audio is in the file before the kill; the same limit at the end shows that it
        // was not lost.
        QVERIFY(waitUntil([&] { return QFileInfo(recording).size() > 4096; }));

        server.kill();
        QVERIFY(waitUntil([&] { return !page->isPlaying; }, 10000));
        QCOMPARE(ProgressHUD::shared().statusLabel()->text(), LiveSession::kAudioGaveUpText);
        // The button returns to "开始" without a click, unlike after a cancellation by the cloud
        // engine.
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("开始"));
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains(VQTranslatePagerVC::kClockTimerName));
        const auto saved = savedEntry(fileName);
        QVERIFY(saved);
        QCOMPARE(saved->models.size(), 1);
        QCOMPARE(saved->models.first().sourceText, QString("hello"));
        QVERIFY(QFileInfo(recording).size() > 4096);
    }

    void noLoopbackNoSession() {
        const auto loopback = PulseFixture::sink(kLoopbackSink);
        QVERIFY(loopback);
        // The sink goes away with the module that owns it, and this has to happen before the start
        // click looks for it.
        PulseFixture::unload(uint32_t(loopback->value("owner_module").toInt()));
        VQTranslatePagerVC *page = openPage();
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2; }));
        const int before = SavedSessionList::read().size();
        page->didSelectOption(5);
        // The refusal comes within the click, so no waiting is needed.
        QVERIFY(!page->isPlaying);
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("开始"));
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        // Gives a connection started by mistake time to show up before the count of 0 is checked.
        TestHelpers::drainMainQueue(300);
        QCOMPARE(speech->connectionCount(), 0);
        QCOMPARE(SavedSessionList::read().size(), before);
    }

    void stoppedBeforeTheEngineWasReadyLeavesNothing() {
        // The token request is never answered, which holds the session between the click and a
        // ready engine.
        backend->hang("/api/SecretKey/GetTokenV2");
        VQTranslatePagerVC *page = openPage();
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2; }));
        const int before = SavedSessionList::read().size();
        page->didSelectOption(5);
        // Stopping sooner could miss the gap under test, as the engine might not have asked for
        // its token yet.
        QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/SecretKey/GetTokenV2").isEmpty(); }));
        page->didSelectOption(5);
        // Without a name and a model nothing can be written later for this session.
        QVERIFY(!page->saveModel && page->fileName.isEmpty());
        QCOMPARE(SavedSessionList::read().size(), before);
        // The route was already changed at the start, so even this early stop has to undo it.
        QCOMPARE(PulseFixture::defaultSource(), kMic);
    }

    void onDeviceWhereTheDeviceOffersIt() {
        FakeEngines device;
        // With no assets to fetch, preparing goes straight on to the session.
        device.speech->needsAssets = false;
        VQGlobalOptionManager::shared().setIsMicRelay(true);
        VQTranslatePagerVC *page = openPage();
        // The engines have to be in place before type 2 is chosen, because that choice decides
        // between device and backend.
        page->setOnDeviceEngines(device.engines());
        page->optionView()->typeBtn()->setCurrentIndex(2);
        page->toSelct(2);
        QVERIFY(!page->highPrecisionBackend);
        QVERIFY(
            waitUntil([&] { return page->rightModel && page->rightModel->originalKey.startsWith("zh"); }));
        QCOMPARE(page->leftModel->originalKey, QString("en-US"));
        // This engine keeps its pair under its own key, so the cloud pair stored in init() stays
        // as it was.
        QCOMPARE(LiveLanguageRules::stored("leftTcAppleModel")->originalKey, QString("en-US"));

        // The first click prepares; the session starts once the service is ready, on it.
        page->didSelectOption(5);
        QVERIFY(waitUntil([&] { return page->isPlaying && page->saveModel; }));
        QVERIFY(page->onDeviceRunner().service());
        QCOMPARE(device.log->count("analyzer"), 1); // prepared once, then reused
        QVERIFY(waitUntil(
            [&] { return device.speech->analyzer && !device.speech->analyzer->buffers.isEmpty(); }));

        device.speech->transcriber->emitResult("hel", false);
        // The part after the slash is left open, so the check does not depend on when the partial
        // translation arrives.
        QVERIFY(waitUntil([&] { return rowText(page, 0).startsWith("hel/"); }));
        device.speech->transcriber->emitResult("hello", true);
        QVERIFY(waitUntil([&] { return rowText(page, 0) == "hello/<hello>" && page->rows.startIndex == 1; }));
        device.speech->transcriber->emitResult("next", false);
        QVERIFY(waitUntil([&] { return rowText(page, 1).startsWith("next/"); }));

        const QString fileName = page->fileName;
        page->didSelectOption(5);
        // This engine ends in its own time after the click, so the saved entry is read only once
        // the service is gone.
        QVERIFY(waitUntil([&] { return !page->isEndingAppleTranslation && !page->onDeviceRunner().service(); }));
        const auto saved = savedEntry(fileName);
        QVERIFY(saved);
        QCOMPARE(saved->title, QString("同声传译(麦克风)(高精)"));
        // The unfinished "next" may or may not be kept, so only the first line is certain.
        QVERIFY(saved->models.size() >= 1);
        QCOMPARE(saved->models.first().resultText, QString("<hello>"));
    }

    void closingTheWindowStopsAndSaves() {
        VQTranslatePagerVC *page = openPage();
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2; }));
        page->didSelectOption(5);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1 && page->saveModel; }, 10000));
        const QString fileName = page->fileName;
        speech->sendTranslationPhrase(0, "bye", {{"zh-Hans", "再见"}});
        // Waits until the line is finished; closing earlier could save a partial text or none.
        QVERIFY(waitUntil([&] { return page->rows.startIndex == 1; }));
        VQGlobalOptionManager::shared().translateWindow()->close();
        QVERIFY(!VQGlobalOptionManager::shared().translateWindow());
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        // Read without polling: the close itself must save, as no page is left to do it later.
        const auto saved = savedEntry(fileName);
        QVERIFY(saved && saved->models.size() == 1);
        QCOMPARE(PulseFixture::defaultSource(), kMic);
    }
};

// The class is declared in a .cpp file, so the moc file included below has to provide its slots
// and meta object.
VELQO_TEST(TestLiveEndToEnd)
#include "TestLiveEndToEnd.moc"
