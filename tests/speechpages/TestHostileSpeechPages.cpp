#include <QTest>
#include <QThreadPool>

#include <memory>

#include "SpeechPagesFixture.h"
#include "history/SavedSessionList.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "platform/speechsdk/SpeechAudioPlayer.h"
#include "session/CloudRunner.h"
#include "session/HeadphoneRunner.h"
#include "speech/SpeechResultQueue.h"
#include "speech/WRSDKEJManager.h"
#include "speech/WRSDKManager.h"
#include "support/HostileSessionRun.h"
#include "support/HostileSpeechService.h"
#include "support/RecordingSpeechPlayer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"

using Misbehaviour = HostileSpeechService::Misbehaviour;

// The speech recognition and headphone pages against a speech service that misbehaves after
// (or from) the start of a session: the session ends by itself and the page says why, or it
// stays drawable while the service floods it; either way what was recognised is saved, no log
// line is longer than 2,000 characters and nothing queued to the page grows.
class TestHostileSpeechPages : public QObject {
    Q_OBJECT

    SpeechPagesStandIns stand;
    std::unique_ptr<HostileSpeechService> service;
    std::shared_ptr<RecordingSpeechPlayer> player;

    // The run of a session on one of the two pages.
    template <typename Page> static HostileSessionRun runOn(Page *p) {
        HostileSessionRun run;
        run.page = p;
        run.clickStart = [p] { QVERIFY(::clickStart(p)); };
        run.clickStop = [p] { QVERIFY(::clickStart(p)); };
        run.isRunning = [p] { return p->isPlaying; };
        run.fileName = [p] { return p->fileName; };
        run.mostWaiting = [p] { return p->runner().results() ? p->runner().results()->mostWaiting() : 0; };
        run.keptInHistory = [](const QString &fileName) {
            for (const VQHistoryListModel &entry : SavedSessionList::read()) {
                if (entry.fileName == fileName)
                    return !entry.models.isEmpty() && entry.models.first().sourceText == "Hello.";
            }
            return false;
        };
        run.clockTimer = Page::kClockTimerName;
        const QString idleTitle = p->startBtn()->titleLab()->text();
        run.checkIdle = [p, idleTitle] { QCOMPARE(p->startBtn()->titleLab()->text(), idleTitle); };
        return run;
    }

private Q_SLOTS:
    void initTestCase() { SpeechPagesStandIns::setUpOnce(); }
    void init() {
        stand.setUp();
        stand.speech->setSynthesisReply(200, QByteArray(3200, '\x03'));
        player = std::make_shared<RecordingSpeechPlayer>();
        SpeechAudioPlayer::setDefaultOutputFactory([p = player] { return p; });
        service = std::make_unique<HostileSpeechService>();
        service->useForSpeech();
    }
    void cleanup() {
        WRSDKManager::shared().stopRecognition();
        WRSDKManager::shared().azTokenManager().stop();
        WRSDKEJManager::shared().stop();
        QThreadPool::globalInstance()->waitForDone();
        TestHelpers::drainMainQueue(100);
        SpeechAudioPlayer::setDefaultOutputFactory(nullptr);
        service.reset();
        stand.tearDown();
    }

    void recognitionPage_data() { HostileSpeechService::addRows(); }
    void recognitionPage() {
        QFETCH(Misbehaviour, misbehaviour);
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        auto page = showPage<SpeechRecognitionVC>();
        QVERIFY(waitUntilLoaded(page.get()));
        HostileSessionRun run = runOn(page.get());
        run.texts = [p = page.get()] {
            QStringList texts{p->centerLab()->text()};
            for (const auto &row : p->dataArr)
                texts << row.sourceText;
            return texts;
        };
        run.run(*service, misbehaviour);
    }

    // The same engine ends as on the recognition page: the stalls, which take the longest, are
    // left to that page.
    void headphonePage_data() { HostileSpeechService::addRows(false); }
    void headphonePage() {
        QFETCH(Misbehaviour, misbehaviour);
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        auto page = showPage<HeadphonesTranslateVC>();
        QVERIFY(waitUntilLoaded(page.get()));
        HostileSessionRun run = runOn(page.get());
        run.texts = [p = page.get()] {
            QStringList texts;
            for (const auto &row : p->rows.dataArr)
                texts << row.sourceText << row.resultText;
            return texts;
        };
        run.run(*service, misbehaviour);
    }
};

VELQO_TEST(TestHostileSpeechPages)
#include "TestHostileSpeechPages.moc"
