/*
 * Drives the interview page against local servers and follows a sentence through it: text reported
 * by the fake speech service becomes a row in the upper list, goes to the AI server as a request,
 * and the streamed answer grows in the lower list and ends in the history database. init() gives
 * each test new servers and a new database; the page finds them through settings, an environment
 * variable and shared singletons, so these are set before a page is made. Results arrive through
 * the event loop, so tests wait for the speech connection before sending on connection 0 and then
 * poll for each effect.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QtEndian>

#include <memory>

#include "ai/AIWarningAlert.h"
#include "ai/AiInterviewAiCellMac.h"
#include "ai/AiInterviewCellMac.h"
#include "ai/AiInterviewVC.h"
#include "ai/StreamingClient.h"
#include "ai/InterviewRowList.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/LanguageListModel.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "history/GRDBDataManager.h"
#include "core/MCGCDTimer.h"
#include "platform/audio/PcmPlayer.h"
#include "platform/audio/PulseAudioSystem.h"
#include "platform/defaults/UserDefaults.h"
#include "session/LiveSession.h"
#include "speech/VQAudioDeviceManager.h"
#include "speech/WRSDKManager.h"
#include "support/ChunkedStreamServer.h"
#include "support/FakeBackend.h"
#include "support/FakeSpeechService.h"
#include "support/PrivatePulseServer.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressHUD.h"

using TestHelpers::toastShownOver;
using TestHelpers::waitUntil;

namespace {

// The recording side of this device is its PulseAudio monitor source, "velqo_output.monitor",
// which the page is expected to make the default source.
const QString kLoopbackSink = QStringLiteral("velqo_output");

// Returns the label's raw text, which may hold markup. A null row or a widget of another type
// gives an empty string, so a polled comparison just stays false instead of crashing.
QString labelText(QWidget *row) {
    if (auto *q = qobject_cast<AiInterviewCellMac *>(row))
        return q->sourceLab()->text();
    if (auto *a = qobject_cast<AiInterviewAiCellMac *>(row))
        return a->sourceLab()->text();
    return QString();
}

// The plain text a row label draws.
QString drawnText(QWidget *row) {
    // Going through a document drops the markup: a label holding "<b>1:</b>Why" compares as
    // "1:Why".
    QTextDocument doc;
    doc.setHtml(labelText(row));
    return doc.toPlainText();
}

// The pair (0, 0) gives the automatic mode with the split view, and (1, 1) the manual mode with
// the text box, as the first two tests check. The position name comes back as "role" in the AI
// request.
AIInterviewModel interviewSettings(int modelType, int antoAnswerType) {
    AIInterviewModel m;
    m.positioname = QStringLiteral("产品经理");
    m.modelType = modelType;
    m.antoAnswerType = antoAnswerType;
    return m;
}

} // namespace

// The interview window from the sound card to its transcript, the AI answers and the history:
// the private sound server with the loopback device, the stand-in backend and speech service,
// and a streaming server as the AI endpoint.
class TestInterviewWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<PulseFixture> pulse;
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<FakeSpeechService> speech;
    std::unique_ptr<ChunkedStreamServer> ai;
    // Handed to each page as a raw pointer, so it must outlive the page. Windows are locals of the
    // tests and are gone before cleanup() resets it.
    std::unique_ptr<GRDBDataManager> store;
    // Holds the database file. cleanup() leaves it standing and the next init() replaces it; by
    // then the store has been reset, so the directory is not removed under an open database.
    std::unique_ptr<QTemporaryDir> dir;
    // Filled by the presenter installed in initTestCase() and cleared in init(), so its size
    // counts the alerts of the current test.
    QList<AIWarningAlert::Request> alerts;

    // The page in a dark window of the interview window's size, shown; its engine connected.
    std::unique_ptr<QWidget> openWindow(const AIInterviewModel &model, AiInterviewVC *&page) {
        auto window = std::make_unique<QWidget>();
        window->setStyleSheet(QStringLiteral("background: #1D1E1F;"));
        window->resize(1000, 600);
        // The page is a child of the window, so the pointer handed out through the reference is
        // valid only as long as the caller keeps the returned window.
        page = new AiInterviewVC(model, store.get(), window.get());
        page->setGeometry(0, 0, 1000, 600);
        window->show();
        return window;
    }

    // Plays into the default output and waits until the speech service has received a sample
    // louder than 3000, which silence cannot satisfy. QVERIFY returns only from this helper: on
    // failure the test is marked failed, but the caller runs on.
    void playTone() {
        // Static, so that returning from the helper does not destroy the player.
        static PcmPlayer player;
        QVERIFY(player.play(PulseFixture::tone(440, 1500), 16000, 1).ok());
        QVERIFY(
            waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(0)) > 3000; }, 10000));
    }

    // An index past the end yields an empty body and so an empty object; the field comparisons
    // then fail instead of reading out of range.
    QJsonObject aiRequest(int i) const {
        return QJsonDocument::fromJson(ai->requests().value(i).body).object();
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase() skips the test functions of the whole class.
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        // Must come before init(), which encrypts the speech token for the backend's reply.
        ServiceKeyCipher::useTestKey();
        AIWarningAlert::setPresenter([this](const AIWarningAlert::Request &r) { alerts << r; });
    }
    // The presenter captures this object, so it is taken out before the object goes away.
    void cleanupTestCase() { AIWarningAlert::setPresenter({}); }

    void init() {
        // First, because the profile, token and languages stored below would otherwise be wiped
        // again.
        TestHelpers::resetUserDefaults();
        UserBaseModel profile;
        profile.userId = "1234";
        UserBaseModel::store(profile);
        // Comes back in the AI request as the header "Bearer tok".
        UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("tok"));
        alerts.clear();

        pulse = std::make_unique<PulseFixture>();
        QVERIFY(PulseFixture::installLoopback());
        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        backend->replySuccess("/api/SecretKey/GetTokenV2",
                              QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                          {"area", "eastasia"},
                                          {"expires", 480}});
        speech = std::make_unique<FakeSpeechService>();
        speech->useForSpeech();
        ai = std::make_unique<ChunkedStreamServer>();
        // The variable belongs to the whole process. Setting it for each test points the page at
        // the new server and also undoes unreachableAnswerSaysWhy(), which empties it.
        qputenv("VELQO_AI_STREAM_BASE", ai->baseUrl().toUtf8());
        dir = std::make_unique<QTemporaryDir>();
        store = std::make_unique<GRDBDataManager>(dir->filePath("history.sqlite"));
        // Different parts of an entry go to different services: the AI request carries the display
        // name, here "英语（美国）", while the speech connection uses codes, such as "zh-Hans" from the
        // translation entry below.
        Defaults::set(LanguageListModel::key("aiInterviewRecognizeLanguage"),
                      {"Y", "英语（美国）", "en-US", "en"});
        Defaults::set(LanguageListModel::key("aiInterviewTranslateLanguage"),
                      {"J", "简体中文", "zh-CN", "zh-Hans"});
        // The option manager is a singleton, so a value set earlier in the process would carry
        // over into this test.
        VQGlobalOptionManager::shared().setIsMicRelay(false);
    }

    void cleanup() {
        // Callbacks still queued run while the servers and the store exist; the resets come after.
        TestHelpers::drainMainQueue(100);
        pulse.reset();
        speech.reset();
        backend.reset();
        ai.reset();
        store.reset();
    }

    void automaticAnswersFromSystemAudio() {
        ChunkedStreamServer::Reply answer;
        answer.chunks = ChunkedStreamServer::interviewLines({"因为", "我们专注", "翻译。"});
        answer.chunks[1] = answer.chunks[1].left(20); // a line cut inside its JSON
        // The rest of the cut line goes in at index 2, so four chunks are sent: the first line, 20
        // bytes of the second, the remainder of the second, and the third. The answer is complete
        // only if the client joins the two pieces before it parses the line.
        answer.chunks.insert(2, ChunkedStreamServer::interviewLines({"我们专注"}).first().mid(20));
        // The pause between chunks leaves time for the poll further down to see the unfinished
        // answer "1:因为".
        answer.gapMs = 40;
        ai->setReply(answer);

        AiInterviewVC *page = nullptr;
        auto window = openWindow(interviewSettings(0, 0), page);
        QVERIFY(!page->audioRoutePreparationFailed());
        QCOMPARE(page->audioModeLab()->text(), QStringLiteral("音频：系统声音"));
        QCOMPARE(page->answerModeLab()->text(), QStringLiteral("回答模式：自动模式"));
        QVERIFY(page->splitView() && !page->textView());
        QCOMPARE(page->splitView()->sizes().value(0), 200);
        // With the monitor as default source, whatever is played into the loopback device can be
        // recorded as the interview's sound.
        QCOMPARE(PulseFixture::defaultSource(), kLoopbackSink + ".monitor");
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1; }, 10000));
        QCOMPARE(speech->handshakes().first().query.queryItemValue("to"), QStringLiteral("zh-Hans"));
        // The history id exists before the first sentence; the detail rows are looked up by it
        // later.
        QVERIFY(page->qa().historyId);

        // The interview is heard through the loopback and the clock runs.
        playTone();
        QVERIFY(waitUntil([&] { return page->timeLabel()->text() == QStringLiteral("00:00:01"); }));

        // A hypothesis is an interim result that already opens a row. The final phrase must
        // rewrite that row rather than add one: the text goes from "1:Why" to "1:Why Velqo?" while
        // the count stays 1.
        speech->sendTranslationHypothesis(0, "Why", {{"zh-Hans", "为什么"}});
        QVERIFY(waitUntil([&] { return page->topTableView()->count() == 1; }));
        QCOMPARE(drawnText(page->topTableView()->row(0)), QStringLiteral("1:Why"));
        speech->sendTranslationPhrase(0, "Why Velqo?", {{"zh-Hans", "为什么选 Velqo？"}});
        QVERIFY(waitUntil([&] { return page->qa().topArr().size() == 1; }));
        QCOMPARE(page->topTableView()->count(), 1);
        QCOMPARE(drawnText(page->topTableView()->row(0)), QStringLiteral("1:Why Velqo?"));
        auto *cell = qobject_cast<AiInterviewCellMac *>(page->topTableView()->row(0));
        QVERIFY(cell->resultLab()->isVisible());

        // The AI is asked with the heard sentence and its answer streams into the answer list.
        QVERIFY(waitUntil([&] { return ai->requests().size() == 1; }));
        // The question is sent in the language it was heard in, not as the translation, and both
        // languages travel as display names.
        const QJsonObject request = aiRequest(0);
        QCOMPARE(request.value("txt").toString(), QStringLiteral("Why Velqo?"));
        QCOMPARE(request.value("type").toInt(), 1);
        QCOMPARE(request.value("role").toString(), QStringLiteral("产品经理"));
        QCOMPARE(request.value("original_language").toString(), QStringLiteral("英语（美国）"));
        QCOMPARE(request.value("trans_language").toString(), QStringLiteral("简体中文"));
        QCOMPARE(ai->requests()[0].headers.value("authorization"), QByteArray("Bearer tok"));
        // Caught while the reply is still running, this shows that text is drawn as it arrives.
        // The next wait expects the whole answer, including the sentence that was split over two
        // chunks.
        QVERIFY(waitUntil(
            [&] { return drawnText(page->bottomTableView()->row(0)) == QStringLiteral("1:因为"); }, 10000));
        QVERIFY(waitUntil(
            [&] {
                return drawnText(page->bottomTableView()->row(0)) == QStringLiteral("1:因为我们专注翻译。");
            },
            10000));
        QVERIFY(page->bottomTableView()->row(0)->isVisible());

        // The sentence's detail row carries the answer's id and, once complete, the answer.
        const qint64 historyId = *page->qa().historyId;
        // The sentence is stored apart from its answer's completion, so the row is polled until
        // the full answer text is in it.
        QVERIFY(waitUntil([&] {
            const auto rows = store->fetchDetailsByStream(historyId);
            return rows.size() == 1 && rows[0].aiResultText == QStringLiteral("因为我们专注翻译。");
        }));
        const auto rows = store->fetchDetailsByStream(historyId);
        QCOMPARE(rows[0].streamID, page->qa().streamModels()[0]->id);
        QCOMPARE(rows[0].resultText, QStringLiteral("为什么选 Velqo？"));

        // A second question within the same second gets an answer of its own.
        speech->sendTranslationPhrase(0, "And then?", {{"zh-Hans", "然后呢？"}});
        QVERIFY(waitUntil([&] { return ai->requests().size() == 2; }));
        // Detail rows refer to their answer by this id; with equal ids the two answers could not
        // be told apart.
        QVERIFY(page->qa().streamModels()[1]->id != page->qa().streamModels()[0]->id);
        // Only the number is compared, since the second answer may still be streaming.
        QVERIFY(waitUntil([&] { return drawnText(page->bottomTableView()->row(1)).startsWith("2:"); }));

        page->stopInterview();
        QVERIFY(!page->isTranslating());
        // Stopping must also take back the audio route, which lives in a shared manager and would
        // outlast the page.
        QVERIFY(!VQAudioDeviceManager::shared().hasPreparedLegacyRoute());
    }

    void manualAnswersFromTheTextBox() {
        ai->setReply(
            {200, "text/event-stream", ChunkedStreamServer::interviewLines({"手动回答"}), 5, false, false});
        AiInterviewVC *page = nullptr;
        auto window = openWindow(interviewSettings(1, 1), page);
        QCOMPARE(page->answerModeLab()->text(), QStringLiteral("回答模式：手动模式"));
        QVERIFY(page->textView() && !page->splitView());
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1; }, 10000));
        // The box may still be read-only when the connection is counted, so both are awaited
        // before text is expected or set.
        QVERIFY(waitUntil([&] { return !page->textView()->isReadOnly(); }));

        for (const char *s : {"one", "two"})
            speech->sendPhrase(0, "Success", QLatin1String(s));
        // Each sentence is appended with a line break in front, so the text begins with one: ""
        // becomes "\none", then "\none\ntwo". The request below carries it unchanged.
        QVERIFY(waitUntil([&] { return page->textView()->toPlainText() == QStringLiteral("\none\ntwo"); }));
        // In manual mode finished sentences only collect in the box; nothing is asked until the
        // user sends it.
        QVERIFY(ai->requests().isEmpty());

        // The hint beside the box names the keys as a Linux keyboard labels them.
        QStringList hints;
        // The visible matches are gathered in a list and compared as a whole, so a second hint or
        // one with another key name fails as well.
        for (QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains("+ K"))
                hints << label->text();
        QCOMPARE(hints, QStringList{"Ctrl + K"});

        // Ctrl+K sends the box from any window of the application; K alone types.
        QWidget other;
        other.show();
        QTest::keyClick(&other, Qt::Key_K, Qt::ControlModifier);
        QVERIFY(waitUntil([&] { return ai->requests().size() == 1; }));
        QCOMPARE(aiRequest(0).value("txt").toString(), QStringLiteral("\none\ntwo"));
        // Passes for an empty value as well as for a missing key, since both convert to an empty
        // string.
        QCOMPARE(aiRequest(0).value("trans_language").toString(), QString());
        QVERIFY(waitUntil(
            [&] { return drawnText(page->bottomTableView()->row(0)) == QStringLiteral("1:手动回答"); }));
        QVERIFY(page->textView()->toPlainText().isEmpty());
        const qint64 historyId = *page->qa().historyId;
        // The one question was made of two sentences, so its answer is written to both of their
        // detail rows.
        QVERIFY(waitUntil([&] {
            const auto rows = store->fetchDetailsByStream(historyId);
            return rows.size() == 2 && rows[0].aiResultText == QStringLiteral("手动回答") &&
                   rows[1].aiResultText == QStringLiteral("手动回答");
        }));

        // An empty box asks nothing.
        page->aiResponseTapped();
        // Gives a request that was wrongly queued the chance to go out before the count is
        // compared.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(ai->requests().size(), 1);
        page->stopInterview();
    }

    // An answer that cannot come says why in its row, instead of staying empty.
    void unreachableAnswerSaysWhy() {
        // Emptied before the page is made, so the answer has no address to go to; the next init()
        // sets the variable again.
        qputenv("VELQO_AI_STREAM_BASE", QByteArray());
        AiInterviewVC *page = nullptr;
        auto window = openWindow(interviewSettings(1, 1), page);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1; }, 10000));
        QVERIFY(waitUntil([&] { return !page->textView()->isReadOnly(); }));
        page->textView()->setPlainText(QStringLiteral("请介绍一下你自己"));
        page->aiResponseTapped();
        QVERIFY(waitUntil([&] {
            return drawnText(page->bottomTableView()->row(0)) ==
                   QStringLiteral("1:") + AiInterviewVC::kNoAnswer + StreamingClient::kNoAddress;
        }));
        QVERIFY(ai->requests().isEmpty());
        page->stopInterview();
    }

    // The window deleted while an answer streams (signing out) stops the answer: the transfer
    // ends without running on to the end of the reply, and nothing of it reaches the window.
    void windowClosedMidAnswer() {
        QStringList pieces;
        for (int i = 0; i < 400; ++i)
            pieces << QStringLiteral("段");
        ChunkedStreamServer::Reply slow;
        slow.chunks = ChunkedStreamServer::interviewLines(pieces);
        // 400 pieces 30 ms apart take about 12 seconds, which leaves plenty of time to delete the
        // window in the middle.
        slow.gapMs = 30;
        ai->setReply(slow);
        AiInterviewVC *page = nullptr;
        auto window = openWindow(interviewSettings(1, 1), page);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1; }, 60000));
        QVERIFY(waitUntil([&] { return !page->textView()->isReadOnly(); }));
        page->textView()->setPlainText(QStringLiteral("请一直说"));
        page->aiResponseTapped();
        // Five characters are "1:" and three pieces, so the answer is certainly under way.
        QVERIFY(waitUntil([&] { return drawnText(page->bottomTableView()->row(0)).size() >= 5; }, 60000));
        // A shared copy keeps the answer readable after the window is gone, and its use count
        // tells when the transfer has let go of it.
        const std::shared_ptr<StreamModel> answer = page->qa().streamModels().value(0);
        QVERIFY(answer);
        window.reset();
        // Only the test holds the answer once its transfer has ended.
        QVERIFY(waitUntil([&] { return answer.use_count() == 1; }, 60000));
        // Each piece is one character, so a text shorter than 400 means the reply was not read to
        // its end.
        QVERIFY(answer->responseText().size() < 400);
        // Runs what is still queued; a callback that used the deleted page would show up here.
        TestHelpers::drainMainQueue(200);
    }

    void recognitionErrorAlertsOnce() {
        AiInterviewVC *page = nullptr;
        auto window = openWindow(interviewSettings(1, 0), page);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1; }, 10000));
        // The handler is called directly, twice in a row, as when an error is reported again
        // before the user has answered. The second call must add no alert.
        page->handleRecognitionError();
        page->handleRecognitionError();
        QCOMPARE(alerts.size(), 1);
        QCOMPARE(alerts[0].message, QStringLiteral("错误"));
        QCOMPARE(alerts[0].informativeText, QStringLiteral("token已失效，请重新开始"));
        QVERIFY(!page->isTranslating());
        // Translation has already ended at this point, so stopping must also work on an interview
        // that is no longer running.
        page->stopInterview();
    }

    // The sound server dies mid-interview. Either it comes back while the page retries and the
    // sentences go on, or it stays away and the interview ends as closing the window ends it,
    // with its sentences kept. The user reads what happens.
    void soundServerLossIsToldAndHandled_data() {
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("server comes back") << true;
        QTest::newRow("server stays away") << false;
    }
    void soundServerLossIsToldAndHandled() {
        QFETCH(bool, comesBack);
        // The route is made on the shared server, whose device connection is open before; the
        // recorder opens its stream on this test's own server, which plays a tone.
        QVERIFY(PulseAudioSystem::shared()->defaults());
        PrivatePulseServer server;
        QVERIFY(server.start());
        AiInterviewVC *page = nullptr;
        auto window = openWindow(interviewSettings(1, 1), page);
        ProgressHUD::shared().containerView = page;
        // The retries must still be going on when the server returns in the first case, and must
        // run out within the 10 second wait below in the second.
        page->session().setReconnectPolicy(comesBack ? 50 : 300, comesBack ? 200 : 600, comesBack ? 60 : 3);
        QVERIFY(waitUntil([&] { return speech->connectionCount() == 1; }, 10000));
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(0)) > 3000; }, 10000));
        speech->sendPhrase(0, "Success", "one");
        QVERIFY(waitUntil([&] { return page->qa().topArr().size() == 1; }));

        // Watching begins before the server is killed, so a toast that is shown only briefly is
        // still counted when seen() is asked later.
        const TestHelpers::ToastsSeenOver toasts(page);
        server.kill();
        QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioLostText); }));
        if (comesBack) {
            // During the retries the interview counts as running; only giving up ends it.
            QVERIFY(page->isTranslating());
            QVERIFY(server.start());
            QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioBackText); }, 10000));
            // The toast alone does not prove that sound flows. The count is taken after it, and
            // more than 10 further messages must reach the same connection.
            const int heard = int(speech->messagesOn(0).size());
            QVERIFY(waitUntil([&] { return speech->messagesOn(0).size() > heard + 10; }));
            speech->sendPhrase(0, "Success", "two");
            QVERIFY(waitUntil([&] { return page->qa().topArr().size() == 2; }));
            QCOMPARE(drawnText(page->topTableView()->row(1)), QStringLiteral("2:two"));
            page->stopInterview();
        } else {
            QVERIFY(waitUntil([&] { return !page->isTranslating(); }, 10000));
            QVERIFY(waitUntil([&] { return toasts.seen(LiveSession::kAudioGaveUpText); }));
            // No stopInterview() is called in this branch: giving up must by itself lock the box,
            // take back the route, clear the translating flag and remove the clock timer. The last
            // three live in singletons and would otherwise leak into the next interview.
            QVERIFY(waitUntil([&] { return page->textView()->isReadOnly(); }));
            QVERIFY(!VQAudioDeviceManager::shared().hasPreparedLegacyRoute());
            QVERIFY(!VQGlobalOptionManager::shared().isTranslate());
            QVERIFY(!MCGCDTimer::shared().timerContainer().contains(AiInterviewVC::kClockTimerName));
            // A sentence the engine still reports after the end belongs to no session.
            WRSDKManager::shared().didSelectItemReslut(QStringLiteral("late"));
            TestHelpers::drainMainQueue(100);
            QCOMPARE(page->qa().topArr().size(), qsizetype(1));
        }
        QCOMPARE(drawnText(page->topTableView()->row(0)), QStringLiteral("1:one"));
        // One detail row for each finished sentence: "one" and "two" when the server came back,
        // otherwise just "one".
        QCOMPARE(store->fetchDetailsByStream(*page->qa().historyId).size(), qsizetype(comesBack ? 2 : 1));
        // The overlay is a singleton and the page is deleted with the window at the end of this
        // test, so it must not keep pointing there.
        ProgressHUD::shared().containerView = nullptr;
    }
};

// A Q_OBJECT class declared in a .cpp file needs its moc output included after the class, hence
// the line below.
VELQO_TEST(TestInterviewWindow)
#include "TestInterviewWindow.moc"
