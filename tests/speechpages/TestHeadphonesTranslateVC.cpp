#include <QFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "SpeechPagesFixture.h"
#include "app/LiveWiring.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/MCGCDTimer.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/RecordingTool.h"
#include "historyui/RowListView.h"
#include "history/SavedSessionList.h"
#include "home/HomeFeaturePages.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "live/TranslateEjCell.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "platform/speechsdk/SpeechAudioPlayer.h"
#include "session/HeadphoneRunner.h"
#include "session/LiveSession.h"
#include "speech/AzTokenManager.h"
#include "speech/AzTokenModel.h"
#include "speech/WRSDKEJManager.h"
#include "support/FakeSpeechService.h"
#include "support/PrivatePulseServer.h"
#include "support/RecordingSpeechPlayer.h"
#include "support/ServiceKeyCipher.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/LoadingView.h"
#include "uikit/ProgressHUD.h"

using TestHelpers::waitUntil;

// Lets QFETCH and the data columns carry rows of source and target text.
Q_DECLARE_METATYPE(QList<QStringList>)

// The headphone interpretation page with its real engine, synthesizer, recorder and recording
// against the stand-in backend and speech service; the synthesized audio goes to a recording
// stand-in of the output device.
class TestHeadphonesTranslateVC : public QObject {
    Q_OBJECT

    SpeechPagesStandIns stand;
    // Shared with the output factory set in init, so a test can read what was played while the
    // page's player still uses it.
    std::shared_ptr<RecordingSpeechPlayer> player;
    std::unique_ptr<HeadphonesTranslateVC> page;

    // The new page is made and shown before the assignment destroys the one held until then, so
    // for a moment both exist when a test opens a second page.
    void openPage() {
        page = showPage<HeadphonesTranslateVC>();
        QVERIFY(waitUntilLoaded(page.get()));
    }
    // Hides the fixture's function of the same name, hence the leading colons here and wherever
    // its result is checked directly. The same button starts and stops, so a second call ends the
    // session.
    void clickStart() { QVERIFY(::clickStart(page.get())); }

    // Reads what the list view displays, not the page's data. The view is updated later than the
    // data, so callers compare this inside waitUntil when results have just been applied.
    QList<QStringList> shownRows() const {
        QList<QStringList> rows;
        for (int i = 0; i < page->scrollView()->rowCount(); ++i) {
            // The cast is unchecked: it relies on the page filling its list with TranslateEjCell
            // only.
            auto *cell = static_cast<TranslateEjCell *>(page->scrollView()->cellAt(i));
            rows << QStringList{cell->sourceLab()->text(), cell->targetLab()->text()};
        }
        return rows;
    }

    // The same shape as shownRows, so one expected list serves for the screen and for the saved
    // session.
    QList<QStringList> storedRows(const VQHistoryListModel &entry) const {
        QList<QStringList> rows;
        for (const auto &row : entry.models)
            rows << QStringList{row.sourceText, row.resultText};
        return rows;
    }

private Q_SLOTS:
    void initTestCase() { SpeechPagesStandIns::setUpOnce(); }
    void init() {
        // Comes first because it creates the speech service that the next line configures. The
        // output factory has to be in place before a test opens its page.
        stand.setUp();
        stand.speech->setSynthesisReply(200, QByteArray(3200, '\x03'));
        player = std::make_shared<RecordingSpeechPlayer>();
        SpeechAudioPlayer::setDefaultOutputFactory([p = player] { return p; });
    }
    void cleanup() {
        // The page goes first, so nothing drives the engine when it is stopped. Then the workers
        // finish, and what they posted to the main queue runs, before the output factory and the
        // servers they may use are taken away.
        page.reset();
        WRSDKEJManager::shared().stop();
        QThreadPool::globalInstance()->waitForDone();
        TestHelpers::drainMainQueue(100);
        SpeechAudioPlayer::setDefaultOutputFactory(nullptr);
        stand.tearDown();
    }

    // No language lists (the backend sent empty ones): the start says why, on the page itself.
    void startWithoutLanguagesSaysWhy() {
        // Replaces the lists set up in init, and must do so before the page asks for them.
        SpeechPagesBackend::serve(*stand.backend, QJsonArray(), "speech-token");
        page = showPage<HeadphonesTranslateVC>();
        // waitUntilLoaded would never succeed with empty popups, so the two list requests are
        // awaited instead, one for each language list.
        QVERIFY(waitUntil([&] { return stand.backend->requestsTo("/api/language/getlist").size() == 2; }));
        QVERIFY(::clickStart(page.get()));
        QCOMPARE(page->languageLeftBtn()->count(), 0);
        QCOMPARE(TestHelpers::tipShownOver(page.get()), QString("请先选择语言"));
        QVERIFY(!page->isPlaying);
        QVERIFY(page->tipView()->isHidden()); // no "结束保存中..." cover for a start that never was
    }

    // Checks the defaults of a first opening, changes all three choices, then opens a second page,
    // which must come up with the changed ones. Both pages use the same user defaults, as those
    // are reset only between tests.
    void optionsAndRememberedChoices() {
        int micPosts = 0;
        QObject observer;
        // Added before the switch is set to false, so the count takes in that call as well as what
        // opening the page posts.
        NotificationCenter::defaultCenter().addObserver(&observer,
                                                        VQGlobalOptionManager::kChangTranslateSettingMic,
                                                        [&](const Notification &) { ++micPosts; });
        // Starts from off, so that finding the switch on afterwards shows that opening the page
        // turned it on.
        VQGlobalOptionManager::shared().setIsMicRelay(false);
        openPage();
        QCOMPARE(page->languageLeftBtn()->currentText(), QString("英语（美国）"));
        QCOMPARE(page->languageRightBtn()->currentText(), QString("简体中文"));
        QCOMPARE(page->sizeBtn()->currentText(), QString("14"));
        QVERIFY(VQGlobalOptionManager::shared().isMicRelay());
        QCOMPARE(micPosts, 2);
        QCOMPARE(stand.backend->requestsTo("/api/language/getlist").size(), 2);

        // The index is set and the signal sent by hand, in place of a user's choice. Entries
        // follow the order the fixture serves: 0 is 简体中文, 1 is 英语（美国） and 2 is 日语.
        page->languageLeftBtn()->setCurrentIndex(2);
        Q_EMIT page->languageLeftBtn()->activated(2);
        page->languageRightBtn()->setCurrentIndex(1);
        Q_EMIT page->languageRightBtn()->activated(1);
        // Applied before the size changes, so the row must end up in the new size even if it was
        // made with the old one.
        page->applyFinalResult("one", "一");
        page->sizeBtn()->setCurrentIndex(3);
        Q_EMIT page->sizeBtn()->activated(3);
        // The row reaches the view later than the result was applied; cellAt(0) needs it to be
        // there.
        QVERIFY(waitUntil([&] { return page->scrollView()->rowCount() == 1; }));
        auto *cell = static_cast<TranslateEjCell *>(page->scrollView()->cellAt(0));
        QCOMPARE(cell->sourceLab()->font().pixelSize(), 24);
        QCOMPARE(cell->targetLab()->font().pixelSize(), 24);

        // A new page object, so these values can only come from what was stored, not from the
        // widgets changed above.
        openPage(); // the next opening
        QCOMPARE(page->languageLeftBtn()->currentText(), QString("日语"));
        QCOMPARE(page->languageRightBtn()->currentText(), QString("英语（美国）"));
        QCOMPARE(page->sizeBtn()->currentText(), QString("24"));
        QCOMPARE(page->sizeFont, QString("24"));
    }

    // Results become rows: partial results rewrite the open row, a final result fixes it and the
    // next result opens a new one.
    void resultsBecomeRows_data() {
        QTest::addColumn<QStringList>("results"); // "P|source|translation" or "F|…"
        QTest::addColumn<QList<QStringList>>("rows");
        // Hel opens a row, Hello rewrites it and Hello. fixes it; Wor then opens the second. Four
        // results thus leave two rows, the last still open.
        QTest::newRow("partial, partial, final, partial")
            << QStringList{"P|Hel|你", "P|Hello|你好", "F|Hello.|你好。", "P|Wor|世"}
            << QList<QStringList>{{"Hello.", "你好。"}, {"Wor", "世"}};
        // With no open row to fix, the final result makes its own.
        QTest::newRow("a final result without rows")
            << QStringList{"F|Yes.|是。"} << QList<QStringList>{{"Yes.", "是。"}};
        // The first final result closes its row, so the second must not write over it.
        QTest::newRow("two final results keep both") << QStringList{"F|Yes.|是。", "F|No.|不。"}
                                                     << QList<QStringList>{{"Yes.", "是。"}, {"No.", "不。"}};
        // Both texts are empty, and neither kind of result may open a row for that.
        QTest::newRow("empty results change nothing") << QStringList{"P||", "F||"} << QList<QStringList>{};
        // One text is enough for a row; the missing translation stays empty.
        QTest::newRow("a final result without translation")
            << QStringList{"F|Hm.|"} << QList<QStringList>{{"Hm.", ""}};
    }
    void resultsBecomeRows() {
        QFETCH(QStringList, results);
        QFETCH(QList<QStringList>, rows);
        openPage();
        for (const QString &result : results) {
            // Empty parts are kept, so "F|Hm.|" gives F, Hm. and an empty text, and parts[2]
            // exists in every row above.
            const QStringList parts = result.split('|');
            if (parts[0] == "P")
                page->applyPartialResult(parts[1], parts[2]);
            else
                page->applyFinalResult(parts[1], parts[2]);
        }
        // The page's data is checked at once, as it must be right as soon as the results are
        // applied; the view is given time to catch up.
        QList<QStringList> stored;
        for (const auto &row : page->rows.dataArr)
            stored << QStringList{row.sourceText, row.resultText};
        QCOMPARE(stored, rows);
        QVERIFY(waitUntil([&] { return shownRows() == rows; }));
    }

    // Scrolled up, new rows wait; back at the end, they show and the list follows again.
    void theListFollowsTheEnd() {
        openPage();
        for (int i = 0; i < 30; ++i)
            page->applyFinalResult(QStringLiteral("line %1").arg(i), QStringLiteral("第%1行").arg(i));
        QVERIFY(waitUntil([&] { return page->scrollView()->rowCount() == 30; }));
        QScrollBar *bar = page->scrollView()->verticalScrollBar();
        // Without this the next check would prove nothing: a list that fits its window has both
        // values at 0.
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
        QVERIFY(page->scrollToBottomBtn()->isHidden());

        // Leaving the end by hand stops the following, and the button that leads back appears.
        bar->setValue(0);
        QVERIFY(!page->scrollToBottomBtn()->isHidden());
        page->applyFinalResult("late", "晚");
        // Gives an update the time to arrive, so that the unchanged count of 30 means the row was
        // held back and not merely late.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(page->scrollView()->rowCount(), 30);
        QCOMPARE(bar->value(), 0);

        // Near the end counts as at the end. The maximum here is still that of 30 rows; once the
        // held row is shown it grows, and the bar has to move on to the new one.
        bar->setValue(bar->maximum() - 10); // within 20 points of the end
        QVERIFY(page->scrollToBottomBtn()->isHidden());
        QCOMPARE(page->scrollView()->rowCount(), 31);
        QCOMPARE(bar->value(), bar->maximum());

        // The other way back: the button instead of the scroll bar.
        bar->setValue(0);
        QTest::mouseClick(page->scrollToBottomBtn(), Qt::LeftButton);
        QVERIFY(waitUntil(
            [&] { return page->scrollToBottomBtn()->isHidden() && bar->value() == bar->maximum(); }));
    }

    // The main road: the tone reaches the engine, every final translation is spoken in the voice
    // Voice.json gives the target language, and the stop saves the session once.
    void sessionSpeaksAndSaves() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // Made before the session starts, because it becomes the default input that the recording
        // uses.
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        // The share connection has to be open before results come, since the test counts every
        // frame they cause.
        LiveShareServer share;
        QVERIFY(waitUntil([&] { return share.isConnected(); }));
        openPage();
        clickStart();
        QCOMPARE(page->startBtn()->titleLab()->text(), QString("结束识别"));
        // The languages are locked for the length of a session, while the text size may still
        // change.
        QVERIFY(!page->languageLeftBtn()->isEnabled() && !page->languageRightBtn()->isEnabled());
        QVERIFY(page->sizeBtn()->isEnabled());
        QVERIFY(MCGCDTimer::shared().timerContainer().contains(HeadphonesTranslateVC::kClockTimerName));
        QVERIFY(waitUntil([&] { return stand.speech->handshakes().size() == 1; }, 8000));
        // The two sides take different keys of a language entry: the source its originalKey
        // (en-US), the target its translationKey (zh-Hans, where the same entry's originalKey is
        // zh-CN).
        QCOMPARE(stand.speech->handshakes().first().query.queryItemValue("from"), QString("en-US"));
        QCOMPARE(stand.speech->handshakes().first().query.queryItemValue("to"), QString("zh-Hans"));
        QVERIFY(waitUntil(
            [&] {
                // Silence is all zero bytes, so a message counts only when less than half of it is
                // zero: a body of 3200 bytes needs fewer than 1600 zeros. That shows that the tone
                // arrived, not just audio of some kind.
                for (const auto &m : stand.speech->messages())
                    if (m.isAudio() && m.body.count('\0') < m.body.size() / 2)
                        return true;
                return false;
            }));

        // Hypotheses become partial results and phrases final ones, so these four messages make
        // two rows.
        stand.speech->sendTranslationHypothesis(0, "Hel", {{"zh-Hans", "你"}});
        stand.speech->sendTranslationPhrase(0, "Hello.", {{"zh-Hans", "你好。"}});
        stand.speech->sendTranslationHypothesis(0, "Wor", {{"zh-Hans", "世"}});
        stand.speech->sendTranslationPhrase(0, "World.", {{"zh-Hans", "世界。"}});
        const QList<QStringList> expected{{"Hello.", "你好。"}, {"World.", "世界。"}};
        QVERIFY(waitUntil([&] { return shownRows() == expected; }));
        // Every update goes to the share server, flagged final or not.
        QVERIFY(waitUntil([&] { return share.frames().size() == 4; }));
        QStringList frames;
        // The flag is written as a number, so a partial result starts with 0 and a final one with
        // 1.
        for (const QJsonObject &f : share.frames())
            frames << QStringLiteral("%1|%2|%3")
                          .arg(f["isSentence"].toBool())
                          .arg(f["originalText"].toString(), f["translatedText"].toString());
        QCOMPARE(frames, QStringList({"0|Hel|你", "1|Hello.|你好。", "0|Wor|世", "1|World.|世界。"}));
        QVERIFY(waitUntil([&] { return player->playedSoFar().size() == 2; }));
        QStringList spoken;
        // Checks voice and language in every request. The bodies are kept for the text checks
        // below, which do not depend on their order.
        for (const auto &request : stand.speech->synthesisRequests()) {
            QVERIFY(request.body.contains("<voice name='zh-CN-YunxiNeural'>"));
            QVERIFY(request.body.contains("xml:lang='zh-CN'"));
            spoken << QString::fromUtf8(request.body);
        }
        // Two requests for four updates: partial results are not spoken.
        QCOMPARE(spoken.size(), 2);
        // Each is spoken on its own worker, so they may reach the service in either order.
        QCOMPARE(spoken.filter("你好。").size(), 1);
        QCOMPARE(spoken.filter("世界。").size(), 1);
        // The clock has to have ticked, so the session ran for at least a second before it is
        // stopped.
        QVERIFY(waitUntil([&] { return page->timeLab()->text() == "00:00:01"; }));

        // Taken while the session runs, to check later that the saved entry points to this same
        // recording.
        const QString fileName = page->fileName;
        // The recorder's stream may start later than the clock on a busy machine.
        QVERIFY(waitUntil([&] { return QFile(RecordingTool::shared().recordingPath(fileName)).size() > 4096; }));
        clickStart();
        // Nothing is waited for from here on: when the click returns, the page must be idle, its
        // clock removed and the session saved.
        QCOMPARE(page->startBtn()->titleLab()->text(), QString("开始识别"));
        QVERIFY(!page->isRunning());
        QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains(HeadphonesTranslateVC::kClockTimerName));
        const QList<VQHistoryListModel> saved = SavedSessionList::read();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().title, QString("耳机翻译"));
        QCOMPARE(saved.first().type, 2);
        QCOMPARE(saved.first().fileName, fileName);
        QCOMPARE(storedRows(saved.first()), expected);
        QVERIFY(QFile(RecordingTool::shared().recordingPath(fileName)).size() > 4096);
        QCOMPARE(shownRows(), expected); // the rows stay until the next start

        // The window closes after the stop: saved once.
        page->stopInterpretation();
        page.reset();
        QCOMPARE(SavedSessionList::read().size(), 1);
    }

    // The sound server dies mid-session and stays away: the page says so, goes back to idle and
    // saves the session with its rows.
    void soundServerLossEndsTheSessionAndSaves() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // The microphone is found on the shared server; the recorder records from this test's
        // own server, which is killed.
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        // Started after the microphone was made and before the page opens, so that the session's
        // recorder finds this server.
        PrivatePulseServer server;
        QVERIFY(server.start());
        openPage();
        // Puts the message on this page; its text is read below, after the session has ended.
        ProgressHUD::shared().containerView = page.get();
        // Small values, so that the session gives up its attempts well within the wait that
        // follows the kill.
        page->session().setReconnectPolicy(20, 40, 2);
        clickStart();
        QVERIFY(waitUntil([&] { return stand.speech->handshakes().size() == 1; }, 8000));
        // Any audio message will do here, silent or not. What matters is that recording is under
        // way before the server is killed.
        QVERIFY(waitUntil([&] {
            const auto messages = stand.speech->messages();
            return std::any_of(messages.begin(), messages.end(), [](const auto &m) { return m.isAudio(); });
        }));
        // Gives the session a row before the loss, so the saved entry can be checked for its
        // content too.
        stand.speech->sendTranslationPhrase(0, "Hello.", {{"zh-Hans", "你好。"}});
        const QList<QStringList> expected{{"Hello.", "你好。"}};
        QVERIFY(waitUntil([&] { return shownRows() == expected; }));
        const QString fileName = page->fileName;

        server.kill();
        // No click here: the page has to return to its start label by itself.
        QVERIFY(waitUntil([&] { return page->startBtn()->titleLab()->text() == "开始识别"; }, 10000));
        QVERIFY(!page->isRunning() && !page->isPlaying);
        QCOMPARE(ProgressHUD::shared().statusLabel()->text(), LiveSession::kAudioGaveUpText);
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains(HeadphonesTranslateVC::kClockTimerName));
        const QList<VQHistoryListModel> saved = SavedSessionList::read();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().fileName, fileName);
        QCOMPARE(storedRows(saved.first()), expected);
    }

    // Saving depends on a session having run, not on its results: a stop of an idle page stores
    // nothing, while a session without a single row is stored.
    void everyStopSaves() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        openPage();
        page->stopInterpretation(); // an idle page saves nothing
        QVERIFY(SavedSessionList::read().isEmpty());

        // The handshake shows that the session really got going before it is stopped.
        clickStart();
        QVERIFY(waitUntil([&] { return stand.speech->handshakes().size() == 1; }, 8000));
        // The window closes during a session without results.
        page->stopInterpretation();
        page.reset();
        const QList<VQHistoryListModel> saved = SavedSessionList::read();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().title, QString("耳机翻译"));
        QCOMPARE(saved.first().type, 2);
        // The entry is kept with no rows in it.
        QVERIFY(saved.first().models.isEmpty());
    }

    // The home screen makes both feature pages and stops them when their windows close.
    void theHomeScreenMakesAndStopsThePages() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // A copy of the shared table, put back by the guard on every way out, including a failed
        // check, so the wiring does not leak into other tests.
        const HomeFeaturePages saved = HomeFeaturePages::shared();
        const auto restore = qScopeGuard([&] { HomeFeaturePages::shared() = saved; });
        LiveWiring::install();
        // A reference, not a copy, so it shows the functions that install() has just put in.
        const HomeFeaturePages &pages = HomeFeaturePages::shared();
        // Made without a parent, so this pointer owns the page and deletes it.
        std::unique_ptr<QWidget> recognition(pages.speechRecognition(nullptr));
        QVERIFY(qobject_cast<SpeechRecognitionVC *>(recognition.get()));

        // Held in the member, so cleanup destroys this page as it does any other.
        page.reset(qobject_cast<HeadphonesTranslateVC *>(pages.headphones(nullptr)));
        QVERIFY(page);
        page->show();
        QVERIFY(waitUntilLoaded(page.get()));
        clickStart();
        QVERIFY(page->isRunning());
        // Stops through the home screen's own function, as the closing of the window does; the
        // session must be saved just as after a click.
        pages.stopHeadphones(page.get());
        QVERIFY(!page->isRunning());
        QCOMPARE(SavedSessionList::read().size(), 1);
    }

    // A stop before the token came: the late token starts nothing, and no token follows.
    void aTokenAfterTheStopStartsNothing() {
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // The request arrives but gets no answer, which holds the session at the point where it
        // waits for its token. Set before the page opens, so that no request is answered first.
        stand.backend->hang("/api/SecretKey/GetTokenV2");
        openPage();
        clickStart();
        // Without this wait the stop could come before the token was even asked for.
        QVERIFY(waitUntil([&] { return !stand.backend->requestsTo("/api/SecretKey/GetTokenV2").isEmpty(); }));
        page->stopInterpretation();
        AzTokenModel late{"late-token", "westeurope"};
        // Hands the token straight to the runner, in place of the answer that the backend holds
        // back.
        page->runner().tokenDidLoad(late);
        // Leaves time for anything the late token might have started to show itself before the
        // checks below.
        TestHelpers::drainMainQueue(300);
        QVERIFY(!WRSDKEJManager::shared().inputStream());
        QCOMPARE(stand.speech->handshakes().size(), 0);
        // No further token request may be waiting its turn, or the stopped page would go on asking
        // for tokens.
        QVERIFY(!page->azTokenManager()->pendingDelay());
    }
};

VELQO_TEST(TestHeadphonesTranslateVC)
#include "TestHeadphonesTranslateVC.moc"
