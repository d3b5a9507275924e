/*
 * Runs the meeting window through a HostileSessionRun, once for each misbehaviour that
 * HostileSpeechService::addRows() lists. init() builds the sound devices, backend, speech service
 * and share server, and opens the home window. meeting() then fills the run with callbacks that
 * press the button and read the page, the result queues and the history. run() gets the service
 * and the misbehaviour last, when all of them are set.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "app/MeetingWiring.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "history/GRDBDataManager.h"
#include "home/HomeFeatureWindow.h"
#include "home/HomeVC.h"
#include "meeting/MeetingClock.h"
#include "meeting/MeetingOptionView.h"
#include "meeting/MeetingVC.h"
#include "meeting/MeetingViewModel.h"
#include "speech/SpeechResultQueue.h"
#include "speech/WRSDKManager.h"
#include "speech/WRSDKMeetingSession.h"
#include "support/AsrStandIn.h"
#include "support/FakeBackend.h"
#include "support/HostileSessionRun.h"
#include "support/HostileSpeechService.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/SoundServerInput.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"
#include "uikit/ProgressHUD.h"

using Misbehaviour = HostileSpeechService::Misbehaviour;
using TestHelpers::waitUntil;

// The meeting window against a speech service that misbehaves on both sides' connections: the
// meeting ends by itself and its window says why, or it keeps up with a flood until the user
// stops; the lines recognised before are in the history, log lines stay short and nothing
// queued to the lists grows.
class TestMeetingHostileSpeech : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> pulse;
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<HostileSpeechService> service;
    std::unique_ptr<AsrStandIn> shareServer;
    QPointer<HomeVC> home;

private Q_SLOTS:
    void initTestCase() {
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        ServiceKeyCipher::useTestKey();
        SoundServerInput::useForRecordings();
        MeetingWiring::install();
    }

    void init() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = "1234";
        UserBaseModel::store(profile);
        pulse = std::make_unique<PulseFixture>();
        QVERIFY(PulseFixture::installLoopback());
        // No tone is played into this microphone, since no check in this class looks at the audio
        // itself.
        QVERIFY(pulse->loadInput("velqo_hostile_mic", "Hostile Meeting Mic", "microphone") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", "velqo_hostile_mic"});

        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        const LanguageListModel english{"英", "英语（美国）", "en-US", "en"};
        const LanguageListModel chinese{"简", "简体中文", "zh-CN", "zh-Hans"};
        backend->replySuccess("/api/language/getlist", QJsonArray{english.toJson(), chinese.toJson()});
        backend->replySuccess("/api/SecretKey/GetTokenV2",
                              QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                          {"area", "eastasia"},
                                          {"expires", 480}});
        service = std::make_unique<HostileSpeechService>();
        service->useForSpeech();
        shareServer = std::make_unique<AsrStandIn>();
        qputenv("VELQO_MEETING_SHARE_WS", shareServer->hostSetting().toUtf8());
        // The two sides mirror each other, English to Chinese for mine and Chinese to English for
        // the other party, so two languages are enough for the backend's list.
        MeetingViewModel::storeLanguage(MeetingViewModel::kMineSourceKey, english);
        MeetingViewModel::storeLanguage(MeetingViewModel::kMineTargetKey, chinese);
        MeetingViewModel::storeLanguage(MeetingViewModel::kOtherSourceKey, chinese);
        MeetingViewModel::storeLanguage(MeetingViewModel::kOtherTargetKey, english);
        // Comes last, so that the window finds the backend, the service and the stored languages
        // in place.
        home = new HomeVC;
        home->show();
    }

    void cleanup() {
        // Stops a meeting that a failed check left running, before the servers below are taken
        // down.
        if (home && home->meetingWindow())
            home->meetingWindow()->close();
        delete home.data();
        TestHelpers::drainMainQueue(100);
        shareServer.reset();
        service.reset();
        backend.reset();
        pulse.reset();
    }

    void meeting_data() { HostileSpeechService::addRows(); }
    void meeting() {
        QFETCH(Misbehaviour, misbehaviour);
        home->openFeature(8);
        QVERIFY(home->meetingWindow());
        // Toasts that name no window appear over home, so one found over the meeting window was
        // really sent there.
        ProgressHUD::shared().containerView = home.data();
        QPointer<MeetingVC> page = qobject_cast<MeetingVC *>(home->meetingWindow()->contentViewController());
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->optionView()->sourceBtn()->count() > 0; }));

        // Both sides' queues, kept from the moment the meeting runs: the stop releases them.
        auto queues = std::make_shared<QList<std::shared_ptr<SpeechResultQueue>>>();
        // The callbacks use the page without a null check, so the meeting window has to stay open
        // for as long as the run may call them.
        HostileSessionRun run;
        run.page = page;
        // One connection for each side of the meeting.
        run.connections = 2;
        run.clickStart = [page] { page->handleOptionAction(MeetingOptionView::kStart); };
        // The same action as the start, because the button is a toggle. It may be sent only while
        // the meeting runs; after the meeting has ended by itself it would start a new one.
        run.clickStop = [page] { page->handleOptionAction(MeetingOptionView::kStart); };
        run.isRunning = [page] { return page->isPlaying(); };
        // Empty until the capture has started, so the run does not take a name too early.
        run.fileName = [page] { return page->hasStartedCapture() ? page->fileName() : QString(); };
        run.texts = [page] {
            QStringList texts;
            // Goes over pointers to the two lists, which avoids copying them on each call.
            for (const auto *items : {&page->viewModel()->mineItems, &page->viewModel()->otherItems}) {
                for (const MeetingSubtitleItem &item : *items)
                    texts << item.sourceText << item.resultText;
            }
            return texts;
        };
        // Must be called while the meeting runs: without a session nothing is collected, and
        // mostWaiting would then report 0 whatever the queues did. The shared pointers keep the
        // queues readable after the meeting has let go of them.
        run.whenReady = [queues] {
            if (const auto session = WRSDKManager::shared().meetingSession.load()) {
                for (const MeetingSide side : {MeetingSide::mine, MeetingSide::other})
                    *queues << session->channel(side)->results;
            }
        };
        // Gives the larger of the two sides' peaks: 3 and 7 give 7. A single side that falls
        // behind is therefore enough to show.
        run.mostWaiting = [queues] {
            qsizetype most = 0;
            for (const auto &q : *queues)
                most = std::max(most, q->mostWaiting());
            return most;
        };
        run.keptInHistory = [](const QString &fileName) {
            for (const HistoryRecord &h : GRDBDataManager::shared().fetchAllHistories()) {
                // The database can hold other meetings too, so only records of this recording
                // count, and one without an id has no lines to look up.
                if (h.fileName != fileName || !h.id)
                    continue;
                for (const TranslationDetailRecord &line :
                     GRDBDataManager::shared().fetchDetailsByStream(*h.id)) {
                    // Compares the end of the text only, because a stored line may begin with a
                    // speaker prefix, as in "Ken:Hello.". One such line is enough.
                    if (line.sourceText.endsWith("Hello."))
                        return true;
                }
            }
            return false;
        };
        run.clockTimer = MeetingClock::kTimerName;
        // Read before the start, so the idle check compares with the real title and not with a
        // fixed text.
        const QString idleTitle = page->optionView()->startBtn()->titleLab()->text();
        // A failing QCOMPARE returns from this lambda only. The failure is recorded, but the run
        // goes on.
        run.checkIdle = [page, idleTitle] {
            QCOMPARE(page->optionView()->startBtn()->titleLab()->text(), idleTitle);
        };
        run.run(*service, misbehaviour);
    }
};

VELQO_TEST(TestMeetingHostileSpeech)
#include "TestMeetingHostileSpeech.moc"
