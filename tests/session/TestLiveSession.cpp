#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include "core/MCGCDTimer.h"
#include "history/RecordingTool.h"
#include "history/VQHistoryListModel.h"
#include "platform/defaults/UserDefaults.h"
#include "session/LiveSession.h"
#include "support/PrivatePulseServer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressHUD.h"
#include "uikit/Toast.h"

using TestHelpers::waitUntil;

// The live-session core: its identifier on callbacks, and capture from a sound server of the
// test's own that dies under the session and may come back.
class TestLiveSession : public QObject {
    Q_OBJECT

    static inline const QString kClock = QStringLiteral("GCDTimer_timeCut_sessionTest");

    std::unique_ptr<PrivatePulseServer> server;
    std::unique_ptr<LiveSession> session;
    std::shared_ptr<std::atomic<int>> chunks;
    QStringList notices;
    std::unique_ptr<QWidget> window; // where the toasts show

    // Starts capture into a counter and waits until sound flows.
    bool captureFlows(bool record) {
        auto counter = chunks;
        session->startCapture([counter](const QByteArray &) { ++*counter; },
                              {.record = record, .restartClock = true, .fileName = {}});
        return waitUntil([&] { return *chunks > 10; });
    }
    bool moreChunks() {
        const int before = *chunks;
        return waitUntil([&] { return *chunks > before + 10; });
    }
    static QString toastText() { return ProgressHUD::shared().status(); }

private Q_SLOTS:
    void init() {
        server = std::make_unique<PrivatePulseServer>();
        QVERIFY(server->start());
        session = std::make_unique<LiveSession>(kClock);
        chunks = std::make_shared<std::atomic<int>>(0);
        notices.clear();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        window->show();
        ProgressHUD::shared().containerView = window.get();
        connect(session.get(), &LiveSession::notice, this, [this](const QString &text) { notices << text; });
    }
    void cleanup() {
        if (session)
            session->stopCapture();
        session.reset();
        RecordingTool::shared().stopRecording();
        TestHelpers::drainMainQueue(50);
        server.reset();
        window.reset();
    }

    // A callback bound to a session runs on the main thread with its arguments, and is dropped
    // once the session has a new identifier, from whichever thread it is called.
    void boundCallbacksFollowTheSession() {
        QStringList seen;
        const auto first = session->bind<QString>([&](const QString &text) { seen << text; });
        first("early");
        QVERIFY(seen.isEmpty()); // not before the main queue runs it
        QVERIFY(waitUntil([&] { return seen == QStringList{"early"}; }));

        std::thread([first] { first("from a thread"); }).join();
        session->renew();
        first("late");
        const auto second = session->bind<QString>([&](const QString &text) { seen << text; });
        second("current");
        TestHelpers::drainMainQueue(50);
        QCOMPARE(seen, (QStringList{"early", "current"}));
    }

    // A result saved "soon" shortly before the application quits is in the settings file when
    // it ends, also when the page that owns the session is never stopped (the floating window).
    void pendingSaveIsWrittenAtQuit() {
        TestHelpers::resetUserDefaults();
        VQHistoryListModel record;
        record.title = QStringLiteral("实时字幕");
        record.fileName = QStringLiteral("1718000000");
        VQTranslationHistoryDetailsModel line;
        line.sourceText = QStringLiteral("The last line.");
        record.models << line;
        session->setSnapshot([record] { return std::optional<VQHistoryListModel>(record); });
        session->saveSoon();
        QVERIFY(session->hasPendingSave());
        // The loop ends before the coalescing timer would fire.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!session->hasPendingSave());

        QFile file(UserDefaults::standard().filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray saved =
            QJsonDocument::fromJson(file.readAll()).object().value(VQHistoryListModel::key().key()).toArray();
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().toObject().value("fileName").toString(), record.fileName);
        QCOMPARE(saved.first().toObject().value("models").toArray().first().toObject().value("sourceText").toString(),
                 line.sourceText);
    }

    // What the session tells goes where its page shows it (over a meeting or floating window),
    // not over the main window.
    void noticesShowOverTheHostWindow() {
        QWidget meeting;
        meeting.resize(500, 300);
        meeting.show();
        QVERIFY(QTest::qWaitForWindowExposed(&meeting));
        auto *page = new QWidget(&meeting);
        session->setNoticeHandler(toastsOver(page));
        session->setReconnectPolicy(500, 500, 1);
        QSignalSpy ended(session.get(), &LiveSession::endRequested);
        QVERIFY(captureFlows(false));
        const TestHelpers::ToastsSeenOver toasts(page);
        server->kill();
        QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioLostText); }));
        QCOMPARE(TestHelpers::toastShownOver(window.get()), QString());
        QVERIFY(waitUntil([&] { return ended.size() == 1; }, 10000));
        QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioGaveUpText); }));
        QCOMPARE(TestHelpers::toastShownOver(window.get()), QString());
    }

    // The server dies: the user is told, the session keeps running, and capture (with the
    // session recording) goes on once the server is back.
    void captureResumesWhenTheServerReturns() {
        session->setReconnectPolicy(50, 400, 60);
        QSignalSpy lost(session.get(), &LiveSession::audioLost);
        QSignalSpy resumed(session.get(), &LiveSession::audioResumed);
        QSignalSpy ended(session.get(), &LiveSession::endRequested);
        QVERIFY(captureFlows(true));
        QVERIFY(waitUntil([] {
            return RecordingTool::shared().recorder && RecordingTool::shared().recorder->framesWritten() > 0;
        }));

        server->kill();
        QVERIFY(waitUntil([&] { return lost.size() == 1; }));
        QCOMPARE(session->audioState(), LiveSession::AudioState::reconnecting);
        QCOMPARE(toastText(), LiveSession::kAudioLostText);
        QVERIFY(MCGCDTimer::shared().timerContainer().contains(kClock)); // still running

        QVERIFY(server->start());
        QVERIFY(waitUntil([&] { return resumed.size() == 1; }, 10000));
        QCOMPARE(toastText(), LiveSession::kAudioBackText);
        QCOMPARE(session->audioState(), LiveSession::AudioState::flowing);
        QVERIFY(moreChunks());
        const qint64 frames = RecordingTool::shared().recorder->framesWritten();
        QVERIFY(waitUntil([&] { return RecordingTool::shared().recorder->framesWritten() > frames; }));
        QCOMPARE(notices, (QStringList{LiveSession::kAudioLostText, LiveSession::kAudioBackText}));
        QCOMPARE(ended.size(), 0);

        // A second loss is handled the same way.
        server->kill();
        QVERIFY(waitUntil([&] { return lost.size() == 2; }));
        QVERIFY(server->start());
        QVERIFY(waitUntil([&] { return resumed.size() == 2; }, 10000));
        QVERIFY(moreChunks());
    }

    // The server stays away: after the bounded attempts the page is asked to end the session,
    // and the user reads that it ended and was saved.
    void sessionEndsWhenTheServerStaysAway() {
        session->setReconnectPolicy(20, 80, 3);
        QSignalSpy resumed(session.get(), &LiveSession::audioResumed);
        QSignalSpy ended(session.get(), &LiveSession::endRequested);
        QVERIFY(captureFlows(false));
        server->kill();
        QVERIFY(waitUntil([&] { return ended.size() == 1; }));
        QCOMPARE(session->audioState(), LiveSession::AudioState::off);
        QCOMPARE(notices, (QStringList{LiveSession::kAudioLostText, LiveSession::kAudioGaveUpText}));
        QCOMPARE(toastText(), LiveSession::kAudioGaveUpText);
        QCOMPARE(resumed.size(), 0);

        // A server that comes back after the session ended starts nothing.
        const int before = *chunks;
        QVERIFY(server->start());
        TestHelpers::drainMainQueue(300);
        QCOMPARE(*chunks, before);
        QCOMPARE(ended.size(), 1);
    }

    // A stop during reconnecting ends the attempts: nothing restarts the recorder afterwards.
    void stopWhileReconnectingEndsTheAttempts() {
        session->setReconnectPolicy(100, 100, 50);
        QSignalSpy lost(session.get(), &LiveSession::audioLost);
        QSignalSpy resumed(session.get(), &LiveSession::audioResumed);
        QVERIFY(captureFlows(false));
        server->kill();
        QVERIFY(waitUntil([&] { return lost.size() == 1; }));
        session->stopCapture();
        QVERIFY(server->start());
        TestHelpers::drainMainQueue(400);
        QCOMPARE(resumed.size(), 0);
        QCOMPARE(session->audioState(), LiveSession::AudioState::off);
    }
};

VELQO_TEST(TestLiveSession)
#include "TestLiveSession.moc"
