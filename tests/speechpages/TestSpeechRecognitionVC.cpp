#include <QFile>
#include <QTest>
#include <QtEndian>

#include <memory>

#include "SpeechPagesFixture.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/MCGCDTimer.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/RecordingTool.h"
#include "historyui/RowListView.h"
#include "history/SavedSessionList.h"
#include "live/SpeechPageRules.h"
#include "live/SpeechRecognitionVC.h"
#include "live/TranslateSbCell.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "session/LiveSession.h"
#include "speech/AzTokenManager.h"
#include "speech/WRSDKManager.h"
#include "support/FakeSpeechService.h"
#include "support/PrivatePulseServer.h"
#include "support/ServiceKeyCipher.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"
#include "uikit/LoadingView.h"
#include "uikit/ProgressHUD.h"

using TestHelpers::waitUntil;

namespace {


// Used as a before and after count, to tell whether sound is still flowing to the service.
int audioMessages(const QList<FakeSpeechService::Message> &messages) {
    return int(std::count_if(messages.begin(), messages.end(), [](const auto &m) { return m.isAudio(); }));
}

} // namespace

// The speech recognition page with its real engine, recorder and recording against the
// stand-in backend and speech service, hearing a tone through a microphone of the private
// sound server.
class TestSpeechRecognitionVC : public QObject {
    Q_OBJECT

    SpeechPagesStandIns stand;
    // Tests reset it themselves to play the closing of the window; cleanup() resets it again,
    // which does nothing on an empty pointer.
    std::unique_ptr<SpeechRecognitionVC> page;

    void openPage() {
        page = showPage<SpeechRecognitionVC>();
        QVERIFY(waitUntilLoaded(page.get()));
    }
    void clickStart() { QVERIFY(::clickStart(page.get())); }

    // Reads the labels of the cells in the list rather than dataArr, so a match shows that the
    // results got as far as the view. The cast relies on the list holding TranslateSbCell cells.
    QStringList rowTexts() const {
        QStringList texts;
        for (int i = 0; i < page->scrollView()->rowCount(); ++i)
            texts << static_cast<TranslateSbCell *>(page->scrollView()->cellAt(i))->sourceLab()->text();
        return texts;
    }

    // Starts and waits until the tone reaches the speech service.
    void startAndHearTheTone() {
        clickStart();
        // Checked without a wait: the click itself must switch the title and lock the device and
        // language choices, before the service has answered.
        QCOMPARE(page->startBtn()->titleLab()->text(), QString("结束识别"));
        QVERIFY(!page->deviceBtn()->isEnabled() && !page->languageBtn()->isEnabled());
        QVERIFY(waitUntil([&] { return stand.speech->handshakes().size() == 1; }, 8000));
        QCOMPARE(stand.speech->handshakes().first().query.queryItemValue("language"), QString("en-US"));
        // A loud sample is asked for, not just an audio message, because a silent stream would
        // produce messages too.
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(stand.speech->messages()) > 8000; }, 8000));
        QVERIFY(!page->fileName.isEmpty());
    }

private Q_SLOTS:
    void initTestCase() { SpeechPagesStandIns::setUpOnce(); }
    void init() { stand.setUp(); }
    void cleanup() {
        page.reset();
        WRSDKManager::shared().stopRecognition();
        WRSDKManager::shared().azTokenManager().stop();
        TestHelpers::drainMainQueue(100);
        stand.tearDown();
    }

    // No language list (the backend sent an empty one): the start says why, on the page itself.
    void startWithoutLanguagesSaysWhy() {
        // Has to come before showPage(), since the page asks for the languages as it opens.
        SpeechPagesBackend::serve(*stand.backend, QJsonArray(), "speech-token");
        page = showPage<SpeechRecognitionVC>();
        // The language box is empty before and after the reply, so its count cannot serve as the
        // signal; the request seen by the backend does.
        QVERIFY(waitUntil([&] { return stand.backend->requestsTo("/api/language/getlist").size() == 1; }));
        QVERIFY(::clickStart(page.get()));
        QCOMPARE(page->languageBtn()->count(), 0);
        QCOMPARE(TestHelpers::tipShownOver(page.get()), QString("请先选择语种"));
        QVERIFY(!page->isPlaying);
        QCOMPARE(page->startBtn()->titleLab()->text(), QString("开始识别"));
        QVERIFY(page->tipView()->isHidden()); // no "结束保存中..." cover for a start that never was
    }

    void storedOptionsAreSelected_data() {
        QTest::addColumn<QString>("seed"); // extra user defaults, as JSON members
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("micRelay");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("language");
        // Expected values for an empty profile: the microphone, size 14 and American English. The
        // last row must end up with the same ones.
        QTest::newRow("nothing stored") << ""
                                        << "麦克风" << true << "14"
                                        << "英语（美国）";
        // Index 0 is the system sound, so the microphone relay is off, and index 3 of the sizes is
        // 24. The language is stored as a whole model, not as an index.
        QTest::newRow("system audio, 24, Japanese")
            << R"("yysbsb_key": 0, "yysbsize_key": 3, "yysbyyModel": {"firstLetters": "日", "name": "日语",
                  "originalKey": "ja-JP", "translationKey": "ja"})"
            << "系统" << false << "24"
            << "日语";
        // Neither 7 nor -1 points into its list, so both settings fall back as if nothing were
        // stored; the language has no seed here and gets its default.
        QTest::newRow("indexes outside the lists") << R"("yysbsb_key": 7, "yysbsize_key": -1)"
                                                   << "麦克风" << true << "14"
                                                   << "英语（美国）";
    }
    void storedOptionsAreSelected() {
        QFETCH(QString, seed);
        QFETCH(QString, device);
        QFETCH(bool, micRelay);
        QFETCH(QString, size);
        QFETCH(QString, language);
        // Seeded before openPage(), because the options are read while the page is being set up.
        SpeechPagesBackend::seedProfile(seed.toUtf8());
        int micPosts = 0;
        QObject observer;
        // Registered before the page opens, so that the post made while it selects the stored
        // device is counted. The check below asks for at least one post and leaves room for more.
        NotificationCenter::defaultCenter().addObserver(&observer,
                                                        VQGlobalOptionManager::kChangTranslateSettingMic,
                                                        [&](const Notification &) { ++micPosts; });
        openPage();
        QCOMPARE(page->deviceBtn()->currentText(), device);
        QCOMPARE(VQGlobalOptionManager::shared().isMicRelay(), micRelay);
        QVERIFY(micPosts >= 1);
        QCOMPARE(page->sizeBtn()->currentText(), size);
        QCOMPARE(page->sizeFont, size);
        QCOMPARE(page->languageBtn()->currentText(), language);
        QCOMPARE(page->timeLab()->text(), QString("0s"));
    }

    void choicesAreStored() {
        openPage();
        page->languageBtn()->setCurrentIndex(2);
        // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex(), so
        // the test sends the signal itself.
        Q_EMIT page->languageBtn()->activated(2);
        page->deviceBtn()->setCurrentIndex(0);
        Q_EMIT page->deviceBtn()->activated(0);
        // The checks read the stored values, not the boxes: entry 2 of the languages is Japanese,
        // and device 0, the system sound, also turns the microphone relay off.
        QCOMPARE(Defaults::get(LanguageListModel::key("yysbyyModel"))->name, QString("日语"));
        QCOMPARE(UserDefaults::standard().integer("yysbsb_key"), 0);
        QVERIFY(!VQGlobalOptionManager::shared().isMicRelay());

        // A new size redraws every row at once.
        page->dataArr = {SpeechPageRules::recognitionRow("one"), SpeechPageRules::recognitionRow("two")};
        // The rows are put into dataArr directly, so no session is needed; refreshRows() brings
        // them into the list.
        page->refreshRows();
        QVERIFY(waitUntil([&] { return page->scrollView()->rowCount() == 2; }));
        page->sizeBtn()->setCurrentIndex(3);
        // Size index 3 stands for 24, so both rows that already exist must have a 24 pixel font
        // straight after the signal.
        Q_EMIT page->sizeBtn()->activated(3);
        QCOMPARE(UserDefaults::standard().integer("yysbsize_key"), 3);
        for (int i = 0; i < 2; ++i)
            QCOMPARE(static_cast<TranslateSbCell *>(page->scrollView()->cellAt(i))
                         ->sourceLab()
                         ->font()
                         .pixelSize(),
                     24);
    }

    // The main road: only final results make rows; the stop keeps the recording and appends
    // one entry; closing the window afterwards saves nothing more.
    void microphoneSessionSavesItsFinalResults() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // The microphone has to exist before the page opens and must outlive the session, so it is
        // declared ahead of both.
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        LiveShareServer share;
        // The share server must be connected before the first result, or the count of three frames
        // further down could come up short.
        QVERIFY(waitUntil([&] { return share.isConnected(); }));
        openPage();
        startAndHearTheTone();
        // This flag is on only while the session runs; the same check after the stop expects it
        // cleared.
        QVERIFY(VQGlobalOptionManager::shared().isTranslate());
        QVERIFY(MCGCDTimer::shared().timerContainer().contains(SpeechRecognitionVC::kClockTimerName));
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains("GCDTimer_timeCut"));

        // A hypothesis goes to the centre label only. dataArr is still empty once the label shows
        // it, so unfinished text can never be saved as a row.
        stand.speech->sendHypothesis(0, "hel");
        QVERIFY(waitUntil([&] { return page->centerLab()->text() == "hel"; }));
        QVERIFY(page->dataArr.isEmpty());
        stand.speech->sendPhrase(0, "Success", "Hello.");
        stand.speech->sendHypothesis(0, "wor");
        stand.speech->sendPhrase(0, "Success", "World.");
        // A phrase without recognised text must neither add an empty row nor end the session:
        // "Again." sent after it still arrives, so four phrases give three rows.
        stand.speech->sendPhrase(0, "InitialSilenceTimeout");
        stand.speech->sendPhrase(0, "Success", "Again.");
        QVERIFY(waitUntil([&] { return rowTexts() == QStringList({"Hello.", "World.", "Again."}); }));
        // The red line of what is being heard goes once its final line has come: nothing red
        // is drawn under the rows.
        QCOMPARE(page->centerLab()->text(), QString());
        const QRect below(page->scrollView()->geometry().bottomLeft(), page->rect().bottomRight());
        QCOMPARE(TestHelpers::redPixelsIn(page->grab().toImage(), below), 0);
        // Final results only go to the share server.
        QVERIFY(waitUntil([&] { return share.frames().size() == 3; }));
        // Two hypotheses and four phrases were sent, yet three frames came, one for each row and
        // in the same order. The translated text is empty because this page only recognises.
        const QList<QJsonObject> frames = share.frames();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(frames[i], (QJsonObject{{"shareId", "u-1"},
                                             {"isSentence", true},
                                             {"originalText", rowTexts()[i]},
                                             {"translatedText", ""},
                                             {"sendTo", "u-1"}}));
        // The clock label reads "0s" on a fresh page, so this text shows that the timer is
        // ticking.
        QVERIFY(waitUntil([&] { return page->timeLab()->text() == "00:00:01"; }));

        // Kept from the running session, to check later that the saved entry points to this very
        // recording.
        const QString fileName = page->fileName;
        // The recorder's stream may start later than the clock on a busy machine.
        QVERIFY(waitUntil([&] { return QFile(RecordingTool::shared().recordingPath(fileName)).size() > 4096; }));
        // The same button stops a running session. The checks that follow do not wait, so the
        // controls, the timer and the saved entry all have to be settled when the click returns.
        clickStart();
        QCOMPARE(page->startBtn()->titleLab()->text(), QString("开始识别"));
        QVERIFY(page->deviceBtn()->isEnabled() && page->languageBtn()->isEnabled());
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains(SpeechRecognitionVC::kClockTimerName));
        // Whatever the session did to the sound route, the default source must be the test's
        // microphone once it is over.
        QCOMPARE(MicrophoneTone::defaultSource(), MicrophoneTone::kSourceName);

        const QList<VQHistoryListModel> saved = SavedSessionList::read();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().title, QString("语音识别(麦克风)"));
        QCOMPARE(saved.first().type, 0);
        QCOMPARE(saved.first().index, 0);
        QCOMPARE(saved.first().fileName, fileName);
        QStringList texts;
        for (const auto &row : saved.first().models) {
            texts << row.sourceText;
            QVERIFY(row.resultText.isEmpty());
        }
        QCOMPARE(texts, QStringList({"Hello.", "World.", "Again."}));
        QVERIFY(QFile(RecordingTool::shared().recordingPath(fileName)).size() > 4096);

        // A result the engine still hands on after the stop belongs to the ended session.
        WRSDKManager::shared().didSelectItemReslut(QStringLiteral("Late."));
        // The drain gives a row queued by the late result time to appear; without it the
        // comparison would pass too early.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(rowTexts(), QStringList({"Hello.", "World.", "Again."}));

        // The window closes after the stop: nothing more is saved.
        page->stopRecognition();
        // The session was already saved by the click, so a second stop and the destruction of the
        // page must leave the count at one.
        page.reset();
        QCOMPARE(SavedSessionList::read().size(), 1);
    }

    // A session with hypotheses but no final result leaves neither a history entry nor a
    // recording, even though a recording was begun.
    void sessionWithoutFinalResultKeepsNothing() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        openPage();
        startAndHearTheTone();
        const QString fileName = page->fileName;
        // The file must be seen to exist first, otherwise its absence at the end would prove
        // nothing.
        QVERIFY(waitUntil([&] { return QFile::exists(RecordingTool::shared().recordingPath(fileName)); }));
        stand.speech->sendHypothesis(0, "mm");
        QVERIFY(waitUntil([&] { return page->centerLab()->text() == "mm"; }));
        // The window closes during the session: the stop runs once.
        page->stopRecognition();
        page.reset();
        QVERIFY(SavedSessionList::read().isEmpty());
        QVERIFY(!QFile::exists(RecordingTool::shared().recordingPath(fileName)));
    }

    // The sound server dies mid-session. Either it comes back while the page retries and the
    // sound reaches the service again, or it stays away and the session ends, saved with its
    // rows and recording. The user reads what happens in both.
    void soundServerLossIsReportedAndHandled_data() {
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("server comes back") << true;
        QTest::newRow("server stays away") << false;
    }
    void soundServerLossIsReportedAndHandled() {
        QFETCH(bool, comesBack);
        // The page finds its microphone on the shared server; its recorder and recording open
        // their streams on the server of this test, which plays a tone and may be killed.
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        PrivatePulseServer server;
        QVERIFY(server.start());
        openPage();
        // Messages are shown over the page under test; toast() below reads the text of the shared
        // label.
        ProgressHUD::shared().containerView = page.get();
        // The last value is large when the server returns, so that the page does not give up
        // during the restart, and small when it stays away, so that the session ends within the
        // wait. It has to be set before the session starts to lose its sound.
        page->session().setReconnectPolicy(50, 200, comesBack ? 60 : 3);
        startAndHearTheTone();
        stand.speech->sendPhrase(0, "Success", "Hello.");
        QVERIFY(waitUntil([&] { return rowTexts() == QStringList({"Hello."}); }));
        const QString fileName = page->fileName;
        const QString recording = RecordingTool::shared().recordingPath(fileName);
        // Sound must already be on disk before the kill, as the end of the test expects the
        // recording to have survived it.
        QVERIFY(waitUntil([&] { return QFile(recording).size() > 4096; }));
        auto toast = [] { return ProgressHUD::shared().statusLabel()->text(); };

        server.kill();
        QVERIFY(waitUntil([&] { return toast() == LiveSession::kAudioLostText; }));
        if (comesBack) {
            // While the page retries the session still counts as running, so the button keeps
            // offering to stop it.
            QCOMPARE(page->startBtn()->titleLab()->text(), QString("结束识别"));
            QVERIFY(server.start());
            QVERIFY(waitUntil([&] { return toast() == LiveSession::kAudioBackText; }, 10000));
            // The count is taken after the return message, so only new sound can satisfy the next
            // wait: with 40 messages heard so far, it needs at least 51.
            const int heard = audioMessages(stand.speech->messages());
            QVERIFY(waitUntil([&] { return audioMessages(stand.speech->messages()) > heard + 10; }));
            QVERIFY(page->isPlaying);
            stand.speech->sendPhrase(0, "Success", "Again.");
            QVERIFY(waitUntil([&] { return rowTexts() == QStringList({"Hello.", "Again."}); }));
            // Here the session is still alive and needs a click to be saved; in the other branch
            // it has ended and saved by itself.
            clickStart();
        } else {
            // No click happens in this branch: giving up must bring the page back to idle on its
            // own, with the audio route released, the choices unlocked and the clock timer gone.
            QVERIFY(waitUntil([&] { return page->startBtn()->titleLab()->text() == "开始识别"; }));
            QVERIFY(!page->isPlaying && !page->hasPreparedAudioRoute);
            QVERIFY(page->deviceBtn()->isEnabled() && page->languageBtn()->isEnabled());
            QCOMPARE(toast(), LiveSession::kAudioGaveUpText);
            QVERIFY(!MCGCDTimer::shared().timerContainer().contains(SpeechRecognitionVC::kClockTimerName));
        }
        const QList<VQHistoryListModel> saved = SavedSessionList::read();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().fileName, fileName);
        // Rows from before the loss are kept both times; "Again." makes the second one only when
        // the server came back.
        QCOMPARE(saved.first().models.size(), comesBack ? 2 : 1);
        QCOMPARE(saved.first().models.first().sourceText, QString("Hello."));
        QVERIFY(QFile(recording).size() > 4096);
    }

    // A start without a microphone fails within the click: the page is idle again at once and
    // shows a message.
    void noMicrophoneReturnsToIdle() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        openPage(); // the test server offers no microphone, only the monitor of its output
        ProgressHUD::shared().containerView = page.get();
        clickStart();
        QVERIFY(!page->isPlaying && !page->hasPreparedAudioRoute);
        QCOMPARE(page->startBtn()->titleLab()->text(), QString("开始识别"));
        QCOMPARE(ProgressHUD::shared().statusLabel()->text(),
                 QString("音频设备配置失败，请检查音频设备后重新开始"));
        // The pause gives a connection begun by mistake time to show up. Neither a handshake nor a
        // token request may follow a failed audio setup.
        TestHelpers::drainMainQueue(300);
        QCOMPARE(stand.speech->handshakes().size(), 0);
        QVERIFY(stand.backend->requestsTo("/api/SecretKey/GetTokenV2").isEmpty());
    }
};

VELQO_TEST(TestSpeechRecognitionVC)
#include "TestSpeechRecognitionVC.moc"
