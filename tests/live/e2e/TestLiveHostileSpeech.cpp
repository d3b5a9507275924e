/*
 * Runs one microphone session for each kind of misbehaviour and checks how it ends.
 * livePage_data() supplies the rows, and livePage() opens the page and wraps it in the callbacks
 * of a HostileSessionRun. That run clicks, waits and checks through these callbacks, and
 * livePage() then looks at the polish requests the backend received. Whether a session is expected
 * to survive decides the button text at the end.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "history/SavedSessionList.h"
#include "live/LiveLanguageRules.h"
#include "live/TranslateOptionView.h"
#include "live/VQTranslatePagerVC.h"
#include "session/CloudRunner.h"
#include "speech/SpeechResultQueue.h"
#include "speech/SpeechResultText.h"
#include "speech/WRSDKManager.h"
#include "support/FakeBackend.h"
#include "support/HostileSessionRun.h"
#include "support/HostileSpeechService.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/StandInLanguages.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"
#include "uikit/VQGlobalOptionManager.h"

using Misbehaviour = HostileSpeechService::Misbehaviour;
using TestHelpers::waitUntil;

// The live subtitle page, in its floating window on the microphone, against a speech service
// that misbehaves: the session ends by itself and the page says why while its button keeps
// "结束", or the page keeps up with a flood until the user stops; what was recognised is saved,
// the polish gets capped texts, log lines stay short and nothing queued to the page grows.
class TestLiveHostileSpeech : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> pulse;
    std::unique_ptr<FakeBackend> backend;
    // Takes the place of the real speech service once useForSpeech() is called; livePage() then
    // hands it to the run along with the misbehaviour.
    std::unique_ptr<HostileSpeechService> service;

private Q_SLOTS:
    void initTestCase() {
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        ServiceKeyCipher::useTestKey();
    }

    void init() {
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = "1234";
        UserBaseModel::store(profile);
        pulse = std::make_unique<PulseFixture>();
        QVERIFY(pulse->loadInput("velqo_hostile_mic", "Hostile Test Mic", "microphone") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", "velqo_hostile_mic"});
        // Chosen before the page opens, so the session records from the microphone loaded above
        // and needs no loopback.
        VQGlobalOptionManager::shared().setIsMicRelay(true);

        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        backend->setHandler("/api/language/getlist", [](const FakeBackend::Request &) {
            return FakeBackend::Reply{
                200, QJsonDocument(FakeBackend::envelope(true, "ok", standInEnglishAndChinese())).toJson()};
        });
        // The key is encrypted with the test key from initTestCase(), or the session would fail
        // before it reached the misbehaving service.
        backend->replySuccess("/api/SecretKey/GetTokenV2",
                              QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                          {"area", "eastasia"},
                                          {"expires", 480}});
        backend->replySuccess("/api/Ai/GetPolish", "你好！");
        LiveLanguageRules::store("leftTcAIModel", {"Y", "英语（美国）", "en-US", "en"});
        LiveLanguageRules::store("rightTcAIModel", {"J", "简体中文", "zh-CN", "zh-Hans"});
        service = std::make_unique<HostileSpeechService>();
        service->useForSpeech();
    }

    void cleanup() {
        VQGlobalOptionManager::shared().closeTranslateWindow();
        // Stops the shared engine as well, in case a failed check left it running after the window
        // closed.
        WRSDKManager::shared().stopTranslation();
        // Queued results may still refer to the service or the page, so they run before the
        // service is destroyed.
        TestHelpers::drainMainQueue(100);
        VQGlobalOptionManager::shared().setIsMicRelay(false);
        service.reset();
        backend.reset();
        pulse.reset();
    }

    // Qt Test calls this first and then runs livePage() once for each row, with init() and
    // cleanup() around each run.
    void livePage_data() { HostileSpeechService::addRows(); }
    void livePage() {
        QFETCH(Misbehaviour, misbehaviour);
        VQGlobalOptionManager::shared().openTranslateWindow();
        QWidget *window = VQGlobalOptionManager::shared().translateWindow();
        QVERIFY(window);
        VQTranslatePagerVC *page = window->findChild<VQTranslatePagerVC *>();
        QVERIFY(page);
        QVERIFY(waitUntil([&] { return page->leftLanguages.size() == 2 && page->rightModel; }));

        HostileSessionRun run;
        run.page = page;
        // Start and stop are the same click on this page; the run keeps them apart so that each
        // call shows what is meant.
        run.clickStart = [page] { page->didSelectOption(5); };
        run.clickStop = [page] { page->didSelectOption(5); };
        // The button keeps "结束" when the engine ends the session: it runs while it captures.
        run.isRunning = [page] { return page->cloudRunner().isActive(); };
        // Empty until the session has its model, so the run can tell a session that is ready to
        // save from one that is not.
        run.fileName = [page] { return page->saveModel ? page->fileName : QString(); };
        // Gives source and result of each row in turn, so a length check covers both.
        run.texts = [page] {
            QStringList texts;
            for (const auto &row : page->rows.dataArr)
                texts << row.sourceText << row.resultText;
            return texts;
        };
        run.mostWaiting = [page] {
            // There may be no queue when no engine is set up, and that counts as nothing waiting.
            const SpeechResultQueue *results = page->cloudRunner().results();
            return results ? results->mostWaiting() : 0;
        };
        run.keptInHistory = [](const QString &fileName) {
            for (const VQHistoryListModel &entry : SavedSessionList::read()) {
                // The recognised "Hello." must be the first saved line, so an entry without lines
                // counts as not kept.
                if (entry.fileName == fileName)
                    return !entry.models.isEmpty() && entry.models.first().sourceText == "Hello.";
            }
            return false;
        };
        run.clockTimer = VQTranslatePagerVC::kClockTimerName;
        const bool survives = HostileSpeechService::sessionSurvives(misbehaviour);
        run.checkIdle = [page, survives] {
            QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
            // A surviving session was stopped by the click, which resets the button. One that
            // ended by itself still waits for that click.
            QCOMPARE(page->optionView()->startBtn()->titleLab()->text(),
                     survives ? QString("开始") : QString("结束"));
        };
        run.run(*service, misbehaviour);
        // A failed check inside the run returns only from its own function, so the failure has to
        // be looked up here before going on.
        if (QTest::currentTestFailed())
            return;

        // Every final was polished with its text as the page holds it.
        for (const FakeBackend::Request &r : backend->requestsTo("/api/Ai/GetPolish"))
            QVERIFY(r.json().value("text").toString().size() <= SpeechResultText::kMaxChars);
        // The loop above also passes with no requests, so this row needs proof that at least two
        // texts were sent.
        if (misbehaviour == Misbehaviour::hugeResults)
            QVERIFY(backend->requestsTo("/api/Ai/GetPolish").size() >= 2);
    }
};

// Registers the class with the test program; the moc file below is needed because the class is
// declared in this source file.
VELQO_TEST(TestLiveHostileSpeech)
#include "TestLiveHostileSpeech.moc"
