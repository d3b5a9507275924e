#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "app/MeetingWiring.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/MCGCDTimer.h"
#include "core/MeetingSettingsModel.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/GRDBDataManager.h"
#include "history/RecordingTool.h"
#include "home/HomeFeatureWindow.h"
#include "home/HomeVC.h"
#include "speech/DanmakuShareTool.h"
#include "meeting/MeetingClock.h"
#include "meeting/MeetingOptionView.h"
#include "meeting/MeetingSubtitleListView.h"
#include "meeting/MeetingVC.h"
#include "meeting/MeetingViewModel.h"
#include "platform/audio/PcmPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/PulseAudioSystem.h"
#include "session/LiveSession.h"
#include "speech/MeetingAudioCaptureManager.h"
#include "speech/VQAudioDeviceManager.h"
#include "speech/WRSDKManager.h"
#include "support/AsrStandIn.h"
#include "support/FakeBackend.h"
#include "support/FakeSpeechService.h"
#include "support/PrivatePulseServer.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/SoundServerInput.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"
#include "uikit/ProgressHUD.h"

using TestHelpers::toastShownOver;
using TestHelpers::waitUntil;

namespace {
// The input is made from the monitor of the kMicAir sink, so whatever is played into that sink is
// what the microphone hears.
const QString kMic = "velqo_meeting_mic";
const QString kMicAir = "velqo_meeting_mic_air";
// The two colours must stay far apart for pixelsNear(). They differ by 125 + 12 + 112 = 249 over
// the three channels, while a pixel within 40 of both would need them to be at most 80 apart, so
// no pixel can count for both parties.
const QString kMineColour = "#E9C686";
const QString kOtherColour = "#6CBAF6";

// The recognizer listens for the original code ("ja-JP") and translates into the translation code
// ("en"), which is why both forms are kept. The first field is the name's first character, such as
// "日" for "日语".
LanguageListModel lang(const QString &name, const QString &original, const QString &translation) {
    return {name.left(1), name, original, translation};
}
const LanguageListModel kEnglishUS = lang("英语（美国）", "en-US", "en");
const LanguageListModel kJapanese = lang("日语", "ja-JP", "ja");
const LanguageListModel kChinese = lang("简体中文", "zh-CN", "zh-Hans");


int audioMessages(const QList<FakeSpeechService::Message> &messages) {
    return int(std::count_if(messages.cbegin(), messages.cend(), [](const auto &m) { return m.isAudio(); }));
}

// A pixel counts when its three channel differences add up to 40 or less: for (236, 122, 39), a
// pixel of (216, 142, 39) gives 20 + 20 + 0 and still counts. The tolerance admits slightly
// blended edges of text. The rectangle is clipped to the image first, and one that lies wholly
// outside gives 0.
int pixelsNear(const QImage &image, const QRect &rect, const QColor &colour) {
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                     std::abs(c.blue() - colour.blue()) <=
                 40;
        }
    }
    return n;
}

// Joins each row as "source/result", so a whole list is compared at once and an extra or missing
// row fails too.
QStringList sourceTexts(const QList<MeetingSubtitleItem> &items) {
    QStringList out;
    for (const MeetingSubtitleItem &i : items)
        out << i.sourceText + "/" + i.resultText;
    return out;
}
} // namespace

// A meeting from both sound paths to the two lists, the share server, the history and the
// recording: the real meeting window opened from the home tile, the private sound server with
// the loopback and a microphone, the stand-in backend, a stand-in speech service answering each
// side's recognizer differently, a WebSocket share server and the real history database.
class TestMeetingEndToEnd : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> pulse;
    std::unique_ptr<PcmPlayer> micTone; // both servers play it; only PulseAudio has a tone module
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<FakeSpeechService> speech;
    std::unique_ptr<AsrStandIn> shareServer;
    // cleanup() deletes the window by hand. The QPointer turns null if the window goes earlier,
    // and deleting null does nothing.
    QPointer<HomeVC> home;
    // The defaults as they are before a meeting starts, read in init() once the test microphone is
    // the default source. Every way of ending a meeting must bring them back.
    QString originalSink;
    QString originalSource;


    MeetingVC *openMeeting() {
        home->openFeature(8);
        HomeFeatureWindow *window = home->meetingWindow();
        if (!window)
            return nullptr;
        // Toasts that name no window go over home, which stands for the main window here:
        // what the meeting tells must show over the meeting window all the same.
        ProgressHUD::shared().containerView = home.data();
        return qobject_cast<MeetingVC *>(window->contentViewController());
    }

    // The connection of the recognizer that hears the given source language.
    int connectionFrom(const QString &language) const {
        // The two recognizers may connect in either order, so a side is found by its language and
        // not by a fixed index. The index in the handshakes is also the connection number that
        // messagesOn() and the send functions take. The first match wins, and -1 means that none
        // has connected yet.
        const QList<FakeSpeechService::Handshake> handshakes = speech->handshakes();
        for (int i = 0; i < handshakes.size(); ++i) {
            if (handshakes[i].query.queryItemValue("from") == language)
                return i;
        }
        return -1;
    }

    // The window as the user sees it.
    QImage grabWindow() const {
        // Renders the window anew on each call, so a check that polls it sees later repaints.
        return home->meetingWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The rectangle is in the window's own coordinates, which are also the pixels of the grab at a
    // device pixel ratio of 1.
    QRect areaOf(QWidget *view) const {
        return QRect(view->mapTo(home->meetingWindow(), QPoint()), view->size());
    }

    // Opens the meeting window and waits for its language lists.
    MeetingVC *openLoadedMeeting() {
        // The language lists come from the backend after the window is open. A missing window and
        // a timeout both give null, so one check of the result covers both.
        MeetingVC *page = openMeeting();
        if (page && !waitUntil([&] { return page->optionView()->sourceBtn()->count() > 0 &&
                                            page->optionView()->otherTargetBtn()->count() > 0; }))
            return nullptr;
        return page;
    }

    // From here on the recorders and the recording open their streams on `server`; the route
    // is still made on the shared server, whose device connection is open before.
    static bool recordFrom(PrivatePulseServer &server) {
        // The order of the two operands matters: defaults() uses the shared connection first, and
        // only then does the other server start. If the first gives nothing, the server is not
        // started and the test fails here.
        return PulseAudioSystem::shared()->defaults() && server.start();
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip at this point skips all tests of the class, before anything is installed.
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // init() encrypts the speech token with this cipher, so the key is set before the first
        // test runs.
        ServiceKeyCipher::useTestKey();
        SoundServerInput::useForRecordings();
        MeetingWiring::install();
    }

    void init() {
        // The reset comes first because the languages and meeting settings stored further down
        // would otherwise be wiped.
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = "1234";
        UserBaseModel::store(profile);

        pulse = std::make_unique<PulseFixture>();
        QVERIFY(PulseFixture::installLoopback());
        // The user's microphone hears a steady 440 Hz tone; the computer's output stays silent.
        QVERIFY(pulse->loadNullSink(kMicAir, "Meeting Mic Air") != UINT32_MAX);
        // The order is fixed by what feeds what: the null sink must exist before the tone can play
        // into it, and its monitor before the input can be made from it. Loading a module reports
        // failure as UINT32_MAX.
        micTone = std::make_unique<PcmPlayer>();
        QVERIFY(micTone->play(PulseFixture::tone(440, 120000), 16000, 1, kMicAir).ok());
        QVERIFY(pulse->loadInput(kMic, "Meeting Test Mic", "microphone", kMicAir + ".monitor") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", kMic});
        // Read after the test microphone became the default source, so originalSource is that
        // microphone.
        originalSink = PulseFixture::defaultSink();
        originalSource = PulseFixture::defaultSource();

        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        QJsonArray languages;
        for (const LanguageListModel &l : {kEnglishUS, kJapanese, kChinese})
            languages.append(l.toJson());
        backend->replySuccess("/api/language/getlist", languages);
        backend->replySuccess("/api/SecretKey/GetTokenV2", QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                                                      {"area", "eastasia"},
                                                                      {"expires", 480}});
        speech = std::make_unique<FakeSpeechService>();
        speech->useForSpeech();
        shareServer = std::make_unique<AsrStandIn>();
        qputenv("VELQO_MEETING_SHARE_WS", shareServer->hostSetting().toUtf8());
        qputenv("VELQO_SHARE_ROOM_SITE", "http://127.0.0.1:9");

        // Mine: English into Chinese; other: Japanese into English.
        MeetingViewModel::storeLanguage(MeetingViewModel::kMineSourceKey, kEnglishUS);
        // The two source languages must differ, because connectionFrom() tells the sides apart by
        // them. The pairs to expect in the handshakes are en-US to zh-Hans for mine and ja-JP to
        // en for the other side.
        MeetingViewModel::storeLanguage(MeetingViewModel::kMineTargetKey, kChinese);
        MeetingViewModel::storeLanguage(MeetingViewModel::kOtherSourceKey, kJapanese);
        MeetingViewModel::storeLanguage(MeetingViewModel::kOtherTargetKey, kEnglishUS);
        // Only the other party gets a speaker name, so its rows start with "Ken:" while mine have
        // no prefix.
        MeetingSettingsModel settings;
        settings.mine.originalTextColor = kMineColour;
        settings.other.originalTextColor = kOtherColour;
        settings.other.speakerName = "Ken";
        Defaults::set(MeetingSettingsModel::key(), settings);

        // The window is made last, when the backend address, the languages and the settings it may
        // read are all in place.
        home = new HomeVC;
        home->show();
        TestHelpers::drainMainQueue(20);
    }

    void cleanup() {
        // Only one test schedules this repeating timer. It is cancelled here, not in that test,
        // because a failed check returns from the test function at once and would leave it firing.
        MCGCDTimer::shared().cancelTimer("GCDTimer_timeCut");
        // Closing the window stops a meeting that a failed check left running, while the servers
        // it talks to are still there.
        if (home && home->meetingWindow())
            home->meetingWindow()->close();
        delete home.data();
        // Lets work that is still queued on the main thread run before the servers go away.
        TestHelpers::drainMainQueue(100);
        // The player goes before the fixture, since it plays into a sink that the fixture loaded.
        micTone.reset();
        pulse.reset();
        shareServer.reset();
        speech.reset();
        backend.reset();
    }

    void bothSidesToListsShareHistoryAndRecording() {
        // A QPointer, because closing the window also deletes the page some time later, and the
        // last check of this test waits for that.
        QPointer<MeetingVC> page = openMeeting();
        QVERIFY(page);
        QCOMPARE(home->meetingWindow()->size(), QSize(1000, 600));
        QVERIFY(waitUntil([&] { return page->optionView()->otherTargetBtn()->count() > 0 &&
                                       page->optionView()->sourceBtn()->count() > 0; }));
        QCOMPARE(page->optionView()->otherSourceBtn()->currentText(), QString("日语"));

        // Start: the route takes the computer's output to the loopback, one recognizer per side.
        page->handleOptionAction(MeetingOptionView::kStart);
        // These checks do not wait: the playing state, the button, the locked language choice and
        // the route all change within the start action. Only the connections and the capture
        // follow later.
        QVERIFY(page->isPlaying());
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("结束"));
        QVERIFY(!page->optionView()->sourceBtn()->isEnabled());
        QCOMPARE(page->optionView()->timeLab()->text(), QString("00:00:00s"));
        QCOMPARE(PulseFixture::defaultSink(), VQAudioDeviceManager::kMultiOutputUID);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 2 && page->hasStartedCapture(); }, 10000));
        const int mine = connectionFrom("en-US");
        const int other = connectionFrom("ja-JP");
        QVERIFY(mine >= 0 && other >= 0 && mine != other);
        QCOMPARE(speech->handshakes()[mine].query.queryItemValue("to"), QString("zh-Hans"));
        QCOMPARE(speech->handshakes()[other].query.queryItemValue("to"), QString("en"));
        // Kept now because the page's file name is empty again once the meeting has stopped.
        const QString fileName = page->fileName();
        QVERIFY(fileName.contains('.'));

        // The microphone's tone reaches only my recognizer ...
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(mine)) > 3000; }, 10000));
        // Silence proves something only when audio has arrived. Without waiting for more than 20
        // messages, the next check would also pass for a recorder that sends nothing at all.
        QVERIFY(waitUntil([&] { return audioMessages(speech->messagesOn(other)) > 20; }, 10000));
        QVERIFY(FakeSpeechService::loudestSample(speech->messagesOn(other)) < 1000);
        // ... and a tone on the computer's output reaches the other side's through the loopback.
        PcmPlayer player;
        // No sink is named here, unlike for the microphone's tone, so this one goes to the default
        // output, which the running meeting has switched to its own device.
        QVERIFY(player.play(PulseFixture::tone(880, 1500), 16000, 1).ok());
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(other)) > 3000; }, 10000));

        // The share server announces its channel; the share action then opens the window.
        QVERIFY(waitUntil([&] { return !shareServer->peers.isEmpty() && shareServer->peers[0]->socket; }));
        shareServer->peers[0]->socket->sendTextMessage(
            QJsonDocument(QJsonObject{{"sendType", "channelCreated"}, {"channelNo", "77"}}).toJson(QJsonDocument::Compact));
        // There is no share address until the server has announced its channel, so the share
        // action must come after this wait.
        QVERIFY(waitUntil([&] { return DanmakuShareTool::shared().shareURL.has_value(); }));
        page->shareSubtitles();
        QVERIFY(page->subtitleShareWindow() && page->subtitleShareWindow()->isVisible());

        // Partial then final lines on each side, each answered by its own recognizer.
        speech->sendTranslationHypothesis(mine, "hel", {{"zh-Hans", "你"}});
        speech->sendTranslationHypothesis(other, "こん", {{"en", "he"}});
        // A partial line already takes up a row, so each list has one item before anything is
        // final.
        QVERIFY(waitUntil([&] { return page->viewModel()->mineItems.size() == 1 && page->viewModel()->otherItems.size() == 1; }));
        QCOMPARE(sourceTexts(page->mineListView()->items()), QStringList{"hel/你"});
        QCOMPARE(sourceTexts(page->otherListView()->items()), QStringList{"Ken:こん/he"});
        speech->sendTranslationPhrase(mine, "hello", {{"zh-Hans", "你好"}});
        speech->sendTranslationPhrase(other, "こんにちは", {{"en", "hello there"}});
        // Waits for the preview flags and not for the item count: the final line replaces the
        // partial one in its row, so the count is 1 both before and after.
        QVERIFY(waitUntil([&] { return !page->viewModel()->hasMinePreview && !page->viewModel()->hasOtherPreview; }));
        QCOMPARE(sourceTexts(page->mineListView()->items()), QStringList{"hello/你好"});
        QCOMPARE(sourceTexts(page->otherListView()->items()), QStringList{"Ken:こんにちは/hello there"});

        // A grab of the window shows each list's text, in that party's colour.
        QWidget *window = home->meetingWindow();
        // One grab serves all four colour checks, so they judge the same moment.
        const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Set to a directory, the variable keeps the picture for a look. No check depends on it.
        if (qEnvironmentVariableIsSet("VELQO_SAVE_GRABS"))
            image.save(qEnvironmentVariable("VELQO_SAVE_GRABS") + "/MeetingWindow.png");
        const QRect mineRect(page->mineListView()->mapTo(window, QPoint()), page->mineListView()->size());
        const QRect otherRect(page->otherListView()->mapTo(window, QPoint()), page->otherListView()->size());
        // Each list must show enough of its own colour and not one pixel of the other party's,
        // which catches swapped colours as well as lines in the wrong list.
        QVERIFY(pixelsNear(image, mineRect, QColor(kMineColour)) > 20);
        QCOMPARE(pixelsNear(image, mineRect, QColor(kOtherColour)), 0);
        QVERIFY(pixelsNear(image, otherRect, QColor(kOtherColour)) > 20);
        QCOMPARE(pixelsNear(image, otherRect, QColor(kMineColour)), 0);

        // Only final lines are shared, without the speaker prefix.
        QVERIFY(waitUntil([&] { return shareServer->peers[0]->texts.size() >= 2; }));
        // The messages are joined so that the checks do not depend on how the lines are split over
        // them.
        const QString shared = shareServer->peers[0]->texts.join('\n');
        QVERIFY(shared.contains("hello") && shared.contains("你好"));
        QVERIFY(shared.contains("こんにちは") && shared.contains("hello there") && shared.contains("Ken"));
        // The speaker's name is shared, but not glued to the text as it is in the list.
        QVERIFY(!shared.contains("Ken:"));
        // The quotes matter: "こんにちは" itself begins with "こん", so only the partial text as a
        // complete JSON string shows that a partial line was shared.
        QVERIFY(!shared.contains("\"こん\""));

        // The clock runs once the session is ready.
        QVERIFY(waitUntil([&] { return page->useTimeCount() >= 1; }));
        // Compared with the current count and not with a fixed time, since a slow run may be past
        // the first second already.
        QCOMPARE(page->optionView()->timeLab()->text(), MeetingClock::text(page->useTimeCount()));

        // Closing the window stops the meeting.
        window->close();
        // The session, the translating flag, the route and the share address are checked without
        // waiting, because closing the window must have undone them by the time it returns. The
        // share server sees its connection close only later.
        QVERIFY(!WRSDKManager::shared().meetingSession.load());
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        QCOMPARE(PulseFixture::defaultSink(), originalSink);
        QCOMPARE(PulseFixture::defaultSource(), originalSource);
        QVERIFY(!PulseFixture::sink(VQAudioDeviceManager::kMultiOutputUID));
        QVERIFY(!DanmakuShareTool::shared().shareURL);
        QVERIFY(waitUntil([&] { return shareServer->peers[0]->closed; }));
        // 1000 is the WebSocket code for a normal closure, so the connection was ended properly
        // and not just dropped.
        QCOMPARE(shareServer->peers[0]->closeCode, 1000);
        // The recording stays because the meeting has lines; the next test covers a meeting
        // without any.
        QVERIFY(QFile::exists(RecordingTool::shared().recordingPath(fileName)));

        const QList<HistoryRecord> histories = GRDBDataManager::shared().fetchAllHistories();
        QVERIFY(!histories.isEmpty());
        QCOMPARE(histories[0].fileName, fileName); // the newest
        QCOMPARE(histories[0].sourceLanguage, std::optional<QString>("英语（美国）"));
        // The lines are looked up by the id of the history record. The streamID of a line is
        // something else: it tells the side, 0 for mine and 1 for the other party.
        const QList<TranslationDetailRecord> lines = GRDBDataManager::shared().fetchDetailsByStream(*histories[0].id);
        // Two final lines were sent, so a count of two also shows that the partial ones were not
        // stored.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].sourceText + "/" + lines[0].resultText, QString("hello/你好"));
        QCOMPARE(lines[0].streamID, qint64(0));
        // Unlike the shared text, the stored text keeps the speaker prefix.
        QCOMPARE(lines[1].sourceText + "/" + lines[1].resultText, QString("Ken:こんにちは/hello there"));
        QCOMPARE(lines[1].streamID, qint64(1));
        QVERIFY(waitUntil([&] { return page.isNull(); }));
    }

    // A meeting without a line leaves no recording; the live page's clock is not the meeting's.
    void stopWithoutLinesRemovesTheRecordingOnly() {
        // The counter is shared with the timer's callback, which can still fire after this
        // function has returned and until cleanup() cancels the timer.
        auto liveTicks = std::make_shared<int>(0);
        MCGCDTimer::shared().scheduleTimer("GCDTimer_timeCut", 0.05, true, [liveTicks] { ++*liveTicks; });
        // The history may hold records of earlier tests, so the check below compares with this
        // count and expects exactly one more.
        const qsizetype records = GRDBDataManager::shared().fetchAllHistories().size();
        MeetingVC *page = openMeeting();
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->optionView()->sourceBtn()->count() > 0; }));
        page->handleOptionAction(MeetingOptionView::kStart);
        QVERIFY(waitUntil([&] { return page->hasStartedCapture(); }, 10000));
        const QString fileName = page->fileName();
        const QString path = RecordingTool::shared().recordingPath(fileName);
        // The file must have content before the stop; otherwise its absence afterwards would not
        // show that it was removed.
        QVERIFY(waitUntil([&] { return QFile(path).size() > 4096; }));

        // Swaps are refused while the meeting runs.
        page->handleOptionAction(MeetingOptionView::kSwapMine);
        // A swap would have put Chinese here, the stored target of my side.
        QCOMPARE(MeetingViewModel::storedLanguage(MeetingViewModel::kMineSourceKey)->name, kEnglishUS.name);

        // The start action is a toggle: sent while the meeting runs, it stops it.
        page->handleOptionAction(MeetingOptionView::kStart);
        QVERIFY(!page->isPlaying() && page->fileName().isEmpty());
        QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("开始"));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(GRDBDataManager::shared().fetchAllHistories().size(), records + 1); // the record stays
        QCOMPARE(PulseFixture::defaultSink(), originalSink);
        // A second stop must change nothing, and above all must not take the live page's timer
        // with it.
        page->stopMeeting(true); // nothing left to stop
        // Being listed is not enough, so the test also waits for the counter to move on from its
        // present value.
        QVERIFY(MCGCDTimer::shared().timerContainer().contains("GCDTimer_timeCut"));
        const int ticks = *liveTicks;
        QVERIFY(waitUntil([&] { return *liveTicks > ticks; }));
    }

    // A session that cannot start ends the meeting and puts the audio route back.
    void failedStartRestoresTheRoute() {
        // Replaces the token reply that init() set up, so the session fails only after the start
        // button has been handled.
        backend->replyUnusual("/api/SecretKey/GetTokenV2", "服务繁忙");
        MeetingVC *page = openMeeting();
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->optionView()->sourceBtn()->count() > 0; }));
        page->handleOptionAction(MeetingOptionView::kStart);
        // The route is switched before the token request has failed, so there is something to put
        // back.
        QVERIFY(page->hasPreparedAudioRoute());
        QVERIFY(waitUntil([&] { return !page->isPlaying(); }, 10000));
        QVERIFY(!page->hasPreparedAudioRoute() && !page->hasStartedCapture());
        QVERIFY(!ProgressHUD::shared().statusLabel()->text().isEmpty());
        QCOMPARE(PulseFixture::defaultSink(), originalSink);
        QCOMPARE(PulseFixture::defaultSource(), originalSource);
        QVERIFY(!PulseFixture::sink(VQAudioDeviceManager::kMultiOutputUID));
        // Without a token neither side gets as far as connecting to the speech service.
        QCOMPARE(speech->connectionCount(), 0);
        QVERIFY(!WRSDKManager::shared().meetingSession.load());
    }

    // The sound server dies mid-meeting. Either it comes back with both sides' devices while
    // both sides retry, and the sound reaches both recognizers again; or it stays away, or comes
    // back without the loopback device (the other party is never recorded from another input),
    // and the meeting ends as the stop button ends it, keeping its lines and its recording. The
    // user reads what happens.
    void soundServerLossIsToldAndHandled_data() {
        // Only the first row resumes, as that needs both values. In the second row loopbackBack is
        // true merely because the device is not taken away; the server stays dead all the same.
        QTest::addColumn<bool>("serverBack");
        QTest::addColumn<bool>("loopbackBack");
        QTest::newRow("server comes back") << true << true;
        QTest::newRow("server stays away") << false << true;
        QTest::newRow("server comes back without the loopback") << true << false;
    }
    void soundServerLossIsToldAndHandled() {
        QFETCH(bool, serverBack);
        QFETCH(bool, loopbackBack);
        const bool resumes = serverBack && loopbackBack;
        QPointer<MeetingVC> page = openLoadedMeeting();
        QVERIFY(page);
        // Optional, so that the row that ends the meeting can destroy the server before the route
        // is checked.
        std::optional<PrivatePulseServer> server(std::in_place);
        QVERIFY(recordFrom(*server));
        // The policy goes to both sides before the start, so that it already holds at the first
        // loss. Its values are 50, 200 and 60 where the meeting has to resume, and 300, 600 and 3
        // where it has to give up.
        for (MeetingSide side : {MeetingSide::mine, MeetingSide::other})
            page->session(side).setReconnectPolicy(resumes ? 50 : 300, resumes ? 200 : 600, resumes ? 60 : 3);
        page->handleOptionAction(MeetingOptionView::kStart);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 2 && page->hasStartedCapture(); }, 10000));
        const int mine = connectionFrom("en-US");
        const int other = connectionFrom("ja-JP");
        // Both recorders hear the tone of this test's server.
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(mine)) > 3000 &&
                                       FakeSpeechService::loudestSample(speech->messagesOn(other)) > 3000; },
                          10000));
        // This line from before the loss must still be in the list and the history at the end. It
        // also keeps the recording, which a meeting without lines would lose.
        speech->sendTranslationPhrase(mine, "hello", {{"zh-Hans", "你好"}});
        QVERIFY(waitUntil([&] { return page->viewModel()->mineItems.size() == 1; }));
        const QString fileName = page->fileName();
        const QString recording = RecordingTool::shared().recordingPath(fileName);
        QVERIFY(waitUntil([&] { return QFile(recording).size() > 4096; }));

        // The watcher starts before the server is killed, so that a toast shown only briefly is
        // not missed.
        const TestHelpers::ToastsSeenOver toasts(page);
        server->kill();
        QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioLostText); }));
        const QRect startArea = areaOf(page->optionView()->startBtn());
        const QRect mineArea = areaOf(page->mineListView());
        // Still running while it waits: the orange stop button, the line kept in view.
        QVERIFY(pixelsNear(grabWindow(), startArea, QColor(236, 122, 39)) > 100);
        QVERIFY(pixelsNear(grabWindow(), mineArea, QColor(kMineColour)) > 20);
        if (!loopbackBack) {
            // The device is removed on the shared server, where the route was made, and before the
            // other server returns, so that no retry can find it in between. The sink is looked up
            // only for the module that owns it.
            AudioSystem &devices = VQAudioDeviceManager::shared().audioSystem(); // the shared server
            const std::optional<AudioDevice> loopback = devices.sinkNamed("velqo_output");
            QVERIFY(loopback);
            QVERIFY(devices.unloadModule(loopback->ownerModule).ok());
        }
        if (serverBack)
            QVERIFY(server->start());
        if (resumes) {
            QVERIFY(page->isPlaying());
            QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioBackText); }, 10000));
            // The toast alone does not tell that both sides are back, so each session's own state
            // is checked as well.
            QVERIFY(waitUntil([&] {
                return page->session(MeetingSide::mine).audioState() == LiveSession::AudioState::flowing &&
                       page->session(MeetingSide::other).audioState() == LiveSession::AudioState::flowing;
            }, 10000));
            // The counts include audio from before the loss, so each must grow by more than 10
            // from here. The connection numbers are still the old ones, which shows that the
            // recognizers' connections outlived the sound server.
            const int heardMine = audioMessages(speech->messagesOn(mine));
            const int heardOther = audioMessages(speech->messagesOn(other));
            QVERIFY(waitUntil([&] { return audioMessages(speech->messagesOn(mine)) > heardMine + 10 &&
                                           audioMessages(speech->messagesOn(other)) > heardOther + 10; }));
            // A line after the loss shows that results still reach the list, and it is the second
            // line expected in the history.
            speech->sendTranslationPhrase(other, "また", {{"en", "again"}});
            QVERIFY(waitUntil([&] { return page->viewModel()->otherItems.size() == 1; }));
            QVERIFY(waitUntil([&] { return pixelsNear(grabWindow(), areaOf(page->otherListView()), QColor(kOtherColour)) > 20; }));
            QVERIFY(page->isPlaying());
            page->handleOptionAction(MeetingOptionView::kStart);
        } else {
            // Nobody presses stop in this branch: the meeting has to end by itself, and its
            // button, language choice, timer and route must then look as they do after a normal
            // stop.
            QVERIFY(waitUntil([&] { return !page->isPlaying(); }, 10000));
            QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioGaveUpText); }));
            const QImage shot = grabWindow();
            QCOMPARE(pixelsNear(shot, startArea, QColor(236, 122, 39)), 0);
            QVERIFY(pixelsNear(shot, mineArea, QColor(kMineColour)) > 20);
            QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), QString("开始"));
            QVERIFY(page->optionView()->sourceBtn()->isEnabled());
            QVERIFY(!page->hasPreparedAudioRoute() && !page->hasStartedCapture());
            QVERIFY(!MCGCDTimer::shared().timerContainer().contains(MeetingClock::kTimerName));
            QVERIFY(!WRSDKManager::shared().meetingSession.load());
            QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
            server.reset(); // the route is checked on the shared server
            QCOMPARE(PulseFixture::defaultSink(), originalSink);
            QCOMPARE(PulseFixture::defaultSource(), originalSource);
        }
        QVERIFY(!page->isPlaying());
        const QList<HistoryRecord> histories = GRDBDataManager::shared().fetchAllHistories();
        QVERIFY(!histories.isEmpty());
        QCOMPARE(histories[0].fileName, fileName);
        const QList<TranslationDetailRecord> lines = GRDBDataManager::shared().fetchDetailsByStream(*histories[0].id);
        // Two lines are "hello" and "また" when the sound came back; one is "hello" alone.
        QCOMPARE(lines.size(), resumes ? 2 : 1);
        QCOMPARE(lines[0].sourceText, QString("hello"));
        QVERIFY(QFile(recording).size() > 4096);
    }

    // Recorders that cannot open any input end the meeting at once, without waiting for the
    // sound server, and put the route back.
    void recordersThatCannotStartEndTheMeeting() {
        QPointer<MeetingVC> page = openLoadedMeeting();
        QVERIFY(page);
        {
            // The block ends the server's life before the checks below, which read the route on
            // the shared server.
            PrivatePulseServer server;
            QVERIFY(recordFrom(server));
            // Killed after it was chosen for recording and before the start, so the recorders are
            // sent to a server that no longer answers.
            server.kill();
            page->handleOptionAction(MeetingOptionView::kStart);
            QVERIFY(waitUntil([&] { return !page->isPlaying(); }, 10000));
        }
        QCOMPARE(ProgressHUD::shared().statusLabel()->text(), QString("会议音频采集失败"));
        QVERIFY(!page->hasPreparedAudioRoute() && !page->hasStartedCapture());
        // Both sessions must be off and not waiting for sound, since a recorder that never opened
        // is not treated as a lost one.
        for (MeetingSide side : {MeetingSide::mine, MeetingSide::other})
            QCOMPARE(page->session(side).audioState(), LiveSession::AudioState::off);
        QCOMPARE(PulseFixture::defaultSink(), originalSink);
        QVERIFY(!WRSDKManager::shared().meetingSession.load());
    }
};

VELQO_TEST(TestMeetingEndToEnd)
#include "TestMeetingEndToEnd.moc"
