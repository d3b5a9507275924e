#include <QTest>
#include <QThreadPool>

#include <memory>

#include "SpeechPagesFixture.h"
#include "core/MCGCDTimer.h"
#include "history/SavedSessionList.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "platform/speechsdk/SpeechAudioPlayer.h"
#include "session/CloudRunner.h"
#include "session/HeadphoneRunner.h"
#include "speech/SpeechResultQueue.h"
#include "speech/SpeechResultText.h"
#include "speech/WRSDKEJManager.h"
#include "speech/WRSDKManager.h"
#include "support/HostileSpeechService.h"
#include "support/RecordingSpeechPlayer.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButton.h"

using TestHelpers::waitUntil;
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

    struct Session {
        SpeechFeaturePage *page;
        std::function<bool()> isPlaying;
        std::function<QStringList()> rowTexts; // every text of every row
        std::function<const SpeechResultQueue *()> results;
        QString clockTimer;
        QString idleTitle;
    };

    // Starts a session of the page, lets the service recognise "Hello." (unless it breaks from
    // the start), then has it misbehave, and checks what the user is left with.
    void runAgainstTheService(const Session &s, Misbehaviour misbehaviour) {
        if (const QString missing = HostileSpeechService::unnoticedByTheClient(misbehaviour);
            !missing.isEmpty())
            QSKIP(qPrintable(missing));
        TestHelpers::ToastsSeenOver toasts(s.page);
        StderrCapture log;
        const bool fromStart = HostileSpeechService::breaksFromTheStart(misbehaviour);
        if (fromStart)
            service->misbehave(misbehaviour);
        QVERIFY(clickStart(s.page));
        QVERIFY(s.isPlaying());
        if (!fromStart) {
            QVERIFY(
                waitUntil([&] { return service->readyConnections() == 1 && !s.page->fileName.isEmpty(); }));
            service->sendFinal("Hello.", "你好。");
            QVERIFY(waitUntil([&] { return s.rowTexts().contains("Hello."); }));
            service->misbehave(misbehaviour);
        }
        const QString fileName = s.page->fileName;

        if (HostileSpeechService::sessionSurvives(misbehaviour)) {
            // The page keeps up while the service floods it: then the user stops.
            const int until =
                service->resultsWritten() + (misbehaviour == Misbehaviour::hugeResults ? 4 : 50000);
            QVERIFY(waitUntil([&] { return service->resultsWritten() >= until; }, 40000));
            QVERIFY(s.isPlaying());
            QVERIFY(clickStart(s.page));
        } else {
            QVERIFY2(
                waitUntil([&] { return !s.isPlaying(); }, HostileSpeechService::endsWithinMs(misbehaviour)),
                "the session did not end");
            QVERIFY2(toasts.seen(HostileSpeechService::message(misbehaviour)), "the page did not say why");
        }
        QVERIFY(!s.isPlaying());
        QCOMPARE(s.page->startBtn()->titleLab()->text(), s.idleTitle);
        QVERIFY(!MCGCDTimer::shared().timerContainer().contains(s.clockTimer));

        for (const QString &text : s.rowTexts())
            QVERIFY(text.size() <= SpeechResultText::kMaxChars);
        // One partial waits at most, besides the finals of one hand-on.
        QVERIFY(s.results());
        QVERIFY2(s.results()->mostWaiting() <= 3, qPrintable(QString::number(s.results()->mostWaiting())));
        if (!fromStart) {
            bool kept = false;
            for (const VQHistoryListModel &entry : SavedSessionList::read()) {
                if (entry.fileName == fileName && !entry.models.isEmpty())
                    kept = entry.models.first().sourceText == "Hello.";
            }
            QVERIFY2(kept, "what was recognised is not in the history");
        }
        const qsizetype longest = HostileSpeechService::longestLine(log.text());
        QVERIFY2(longest <= 2000, qPrintable(QString("a log line of %1 characters").arg(longest)));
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
        SpeechRecognitionVC *p = page.get();
        runAgainstTheService({p, [p] { return p->isPlaying; },
                              [p] {
                                  QStringList texts{p->centerLab()->text()};
                                  for (const auto &row : p->dataArr)
                                      texts << row.sourceText;
                                  return texts;
                              },
                              [p] { return p->runner().results(); }, SpeechRecognitionVC::kClockTimerName,
                              QStringLiteral("开始识别")},
                             misbehaviour);
    }

    void headphonePage_data() { HostileSpeechService::addRows(); }
    void headphonePage() {
        QFETCH(Misbehaviour, misbehaviour);
        if (!MicrophoneTone::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        MicrophoneTone mic;
        QVERIFY(mic.isReady());
        auto page = showPage<HeadphonesTranslateVC>();
        QVERIFY(waitUntilLoaded(page.get()));
        HeadphonesTranslateVC *p = page.get();
        runAgainstTheService({p, [p] { return p->isPlaying; },
                              [p] {
                                  QStringList texts;
                                  for (const auto &row : p->rows.dataArr)
                                      texts << row.sourceText << row.resultText;
                                  return texts;
                              },
                              [p] { return p->runner().results(); }, HeadphonesTranslateVC::kClockTimerName,
                              p->startBtn()->titleLab()->text()},
                             misbehaviour);
    }
};

VELQO_TEST(TestHostileSpeechPages)
#include "TestHostileSpeechPages.moc"
