#include <atomic>

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include "AIChatFixture.h"
#include "ai/AIStreamViewModel.h"
#include "ai/AIStreamingClient.h"
#include "ai/StreamingClient.h"
#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {

// Generous: a hostile reply of tens of megabytes on a machine busy in every way.
constexpr int kTurnLimitMs = 180000;

// What a turn's callbacks saw, in order. Shared with the callbacks, so a turn that outlives its
// case writes into a log still alive, never into the case's stack.
struct TurnLog {
    QStringList pieces;
    QList<qint64> sessions;
    QStringList errors;
    int completions = 0;
    QString completedText;
    bool updateAfterComplete = false;
};

std::shared_ptr<AIStreamModel> loggedTurn(const std::shared_ptr<TurnLog> &log, qint64 sessionId = 0) {
    auto turn = std::make_shared<AIStreamModel>();
    turn->id = 5;
    turn->userMessage = QStringLiteral("你好吗？");
    turn->sessionId = sessionId;
    turn->onUpdate = [log](const QString &p) {
        log->pieces << p;
        log->updateAfterComplete = log->updateAfterComplete || log->completions > 0;
    };
    turn->onSessionid = [log](qint64 n) { log->sessions << n; };
    turn->onError = [log](const QString &t) { log->errors << t; };
    turn->didComplete = [log](qint64, const QString &text, qint64) {
        ++log->completions;
        log->completedText = text;
    };
    return turn;
}

// One turn's transfer for the length of a case: a turn still running when the case ends is
// stopped, and its end waited for, so nothing of it reaches the next case.
class TurnRun {
public:
    TurnRun(const std::shared_ptr<AIStreamModel> &turn, const std::shared_ptr<TurnLog> &log)
        : m_client(AIStreamingClient::create(turn))
        , m_log(log) {
        m_client->start();
    }
    ~TurnRun() {
        m_client->stop();
        waitUntil([this] { return m_log->completions > 0; }, kTurnLimitMs);
        TestHelpers::drainMainQueue(50);
    }
    bool waitForEnd() {
        return waitUntil([this] { return m_log->completions > 0; }, kTurnLimitMs);
    }

private:
    std::shared_ptr<AIStreamingClient> m_client;
    std::shared_ptr<TurnLog> m_log;
};

// What the page was handed: the settled HTML in order, and the last open end.
struct PageFeed {
    QString settled;
    QString open;
    int updates = 0;
    QString shown() const { return settled + open; }
    void bind(AIStreamViewModel &vm) {
        vm.didStreamTextBack = [this](const QString &s, const QString &o) {
            settled += s;
            open = o;
            ++updates;
        };
    }
};

ChunkedStreamServer::Reply reply(const QList<QByteArray> &chunks, int status = 200) {
    ChunkedStreamServer::Reply r;
    r.chunks = chunks;
    r.status = status;
    return r;
}

} // namespace

class TestAIChatStream : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void streamsPiecesAndControlLines_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed in") << true;
        QTest::newRow("signed out: no Authorization") << false;
    }
    void streamsPiecesAndControlLines() {
        QFETCH(bool, signedIn);
        AIChatFixture f;
        if (!signedIn)
            UserDefaults::standard().remove(QStringLiteral("login_token"));
        // Cut inside "session_id:", inside "data:" and inside a three-byte character.
        f.server->setReply(reply({"sess", "ion_id:4", "2\r\nerror: slow\nda", "ta:你", QByteArray("\xE5\xA5"),
                                  QByteArray("\xBD data:") + "world"}));
        auto log = std::make_shared<TurnLog>();
        TurnRun run(loggedTurn(log), log);
        QVERIFY(run.waitForEnd());
        QCOMPARE(log->sessions, QList<qint64>{42});
        QCOMPARE(log->pieces.join(QString()), QStringLiteral("你好 world"));
        QCOMPARE(log->completions, 1);
        QCOMPARE(log->completedText, QStringLiteral("你好 world"));
        QCOMPARE(log->errors, QStringList{QStringLiteral(" slow")});
        QVERIFY(!log->updateAfterComplete);

        const auto request = f.server->requests().value(0);
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/api/Ai/StreamChat"));
        QCOMPARE(request.headers.value("platform"), QByteArray("4"));
        QCOMPARE(request.headers.value("accept"), QByteArray("application/json"));
        QVERIFY(!request.headers.value("version").isEmpty());
        QCOMPARE(request.headers.value("authorization"),
                 signedIn ? QByteArray("Bearer tok-1") : QByteArray());
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(body.value("userMessage").toString(), QStringLiteral("你好吗？"));
        QCOMPARE(body.value("session_id").toInteger(), 0);
        QCOMPARE(body.size(), 2);
    }

    void errorObject_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("other device signs out") << AIStreamingClient::kOtherDeviceMessage << 200 << true;
        QTest::newRow("other device in other words signs out")
            << QStringLiteral("您的账号已在其他设备登录") << 200 << true;
        QTest::newRow("another message only alerts") << QStringLiteral("额度不足") << 200 << false;
        QTest::newRow("error object with an error status") << QStringLiteral("未授权") << 403 << false;
    }
    void errorObject() {
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(bool, signsOut);
        AIChatFixture f;
        Defaults::set(UserBaseModel::key(), UserBaseModel{});
        const QByteArray object =
            QJsonDocument(QJsonObject{{"isSucceed", false}, {"message", message}, {"result", QJsonValue()}})
                .toJson(QJsonDocument::Compact);
        f.server->setReply(reply({object.left(10), object.mid(10), "data:never shown"}, status));
        auto log = std::make_shared<TurnLog>();
        TurnRun run(loggedTurn(log), log);
        QVERIFY(run.waitForEnd());
        QVERIFY(waitUntil([&] { return !f.alerts.isEmpty(); }));
        QCOMPARE(f.alerts.size(), 1);
        QCOMPARE(f.alerts[0].message, message);
        // The service's message alone: no request path under it.
        QCOMPARE(f.alerts[0].informativeText, QString());
        QVERIFY(!f.alerts[0].hasIcon);
        QVERIFY(log->pieces.isEmpty());
        QCOMPARE(log->completedText, QString());
        const bool tokenStored = !UserDefaults::standard().value(QStringLiteral("login_token")).isUndefined();
        QCOMPARE(tokenStored, !signsOut);
        QCOMPARE(Defaults::get(UserBaseModel::key()).has_value(), !signsOut);
    }

    // A server's error page or a broken stream ends the answer with what had arrived.
    void failedTransfers_data() {
        QTest::addColumn<ChunkedStreamServer::Reply>("serverReply");
        QTest::addColumn<QString>("answer");
        QTest::newRow("HTML error page")
            << reply({"<html><body>data: 502 Bad Gateway</body></html>"}, 502) << QString();
        auto broken = reply({"data:first data:sec"});
        broken.breakOff = true;
        QTest::newRow("stream broken off") << broken << QStringLiteral("first sec");
    }
    void failedTransfers() {
        QFETCH(ChunkedStreamServer::Reply, serverReply);
        QFETCH(QString, answer);
        AIChatFixture f;
        f.server->setReply(serverReply);
        auto log = std::make_shared<TurnLog>();
        TurnRun run(loggedTurn(log), log);
        QVERIFY(run.waitForEnd());
        QCOMPARE(log->pieces.join(QString()), answer);
        QCOMPARE(log->completedText, answer);
        TestHelpers::drainMainQueue(100);
        QCOMPARE(log->completions, 1);
        QVERIFY(f.alerts.isEmpty());
    }

    // "其他设备登录" in an error line signs out as it does in an error object or any other reply.
    void otherDeviceErrorLineSignsOut() {
        AIChatFixture f;
        Defaults::set(UserBaseModel::key(), UserBaseModel{});
        f.server->setReply(reply({"error:您的账号已在其他设备登录\n"}));
        auto log = std::make_shared<TurnLog>();
        TurnRun run(loggedTurn(log), log);
        QVERIFY(run.waitForEnd());
        QVERIFY(waitUntil([&] { return !log->errors.isEmpty(); }));
        QCOMPARE(log->errors, QStringList{QStringLiteral("您的账号已在其他设备登录")});
        QVERIFY(waitUntil([] { return UserDefaults::standard().value(QStringLiteral("login_token")).isUndefined(); }));
        QVERIFY(!Defaults::get(UserBaseModel::key()).has_value());
    }

    // Hostile replies of the chat service: nothing of a web page or a broken error object becomes
    // an answer, an answer past its limit ends there, an endless error line is cut, and each is
    // told to the user. Each stops the transfer, except the error line, which is skipped to its
    // end; no log line grows past 2,000 characters.
    void hostileReplies_data() {
        QTest::addColumn<ChunkedStreamServer::Reply>("serverReply");
        QTest::addColumn<QString>("told");
        QTest::addColumn<bool>("stopsEarly");
        QTest::addColumn<qsizetype>("maxAnswer");
        const qint64 mb = 1024 * 1024;
        auto page = reply({"<!DOCTYPE html>\n<html><head><title>登录</title></head><body>data: 请登录</body></html>"});
        QTest::newRow("HTML page with status 200") << page << AIChatStreamParser::kUnreadableReply << false
                                                   << qsizetype(0);
        auto cut = reply({"{\"isSucceed\":false,\"message\":\"额度"});
        QTest::newRow("cut-off error object") << cut << AIChatStreamParser::kUnreadableReply << false << qsizetype(0);
        auto broken = reply({"{\"isSucceed\":false,\"message\":\""});
        broken.fill = QByteArray(64 * 1024, 'j');
        broken.fillBytes = 30 * mb;
        QTest::newRow("30 MB broken JSON") << broken << AIChatStreamParser::kUnreadableReply << true << qsizetype(0);
        auto endless = reply({"session_id:3\n"});
        endless.fill = "data:" + QByteArray(1019, 'a');
        endless.fillBytes = 50 * mb;
        QTest::newRow("50 MB answer in 1 KB pieces")
            << endless << AIChatStreamParser::kAnswerTooLong << true << AIChatStreamParser::kMaxAnswerBytes;
        auto errorLine = reply({"error:"});
        errorLine.fill = QByteArray(64 * 1024, 'e');
        errorLine.fillBytes = 20 * mb;
        QTest::newRow("20 MB error line without line end") << errorLine << QString("error:") << false << qsizetype(0);
    }
    void hostileReplies() {
        QFETCH(ChunkedStreamServer::Reply, serverReply);
        QFETCH(QString, told);
        QFETCH(bool, stopsEarly);
        QFETCH(qsizetype, maxAnswer);
        AIChatFixture f;
        f.server->setReply(serverReply);
        auto log = std::make_shared<TurnLog>();
        StderrCapture stderrLog;
        TurnRun run(loggedTurn(log), log);
        QVERIFY(run.waitForEnd());
        TestHelpers::drainMainQueue(100);
        const QByteArray logged = stderrLog.text();
        QCOMPARE(log->completions, 1);
        QVERIFY(log->completedText.toUtf8().size() <= maxAnswer);
        QCOMPARE(log->pieces.join(QString()), log->completedText);
        QCOMPARE(log->errors.size(), 1);
        if (told == QLatin1String("error:")) {
            QVERIFY(log->errors[0].size() <= AIChatStreamParser::kMaxControlLineBytes);
            QVERIFY(log->errors[0].endsWith(QStringLiteral("…")));
        } else {
            QCOMPARE(log->errors[0], told);
        }
        // The transfer ends with the refusal, not with the body's end (how much of the body the
        // network thread has taken in by then depends on its pace; the parser's own test bounds
        // its work), and the answer's limit holds.
        if (stopsEarly)
            QVERIFY(logged.contains("Operation canceled"));
        for (const QByteArray &line : logged.split('\n'))
            QVERIFY2(QString::fromUtf8(line).size() <= 2000, line.left(200).constData());
    }

    // An interview answer that cannot come says why: an unset AI address fails at once, without
    // starting the transfer it has no address for; a refused connection and an error status
    // fail with their own reason; the answer stays empty and completes once.
    void interviewAnswerFailureSaysWhy_data() {
        QTest::addColumn<QString>("address"); // "server": the stand-in server
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        QTest::newRow("address not set") << QString() << 0 << StreamingClient::kNoAddress;
        QTest::newRow("nobody listens") << QString("http://127.0.0.1:1") << 0 << StreamingClient::kUnreachable;
        QTest::newRow("error status") << QString("server") << 500 << StreamingClient::serviceError(500);
        QTest::newRow("answer comes") << QString("server") << 200 << QString();
    }
    void interviewAnswerFailureSaysWhy() {
        QFETCH(QString, address);
        QFETCH(int, status);
        QFETCH(QString, failure);
        AIChatFixture f;
        f.server->setReply(reply(ChunkedStreamServer::interviewLines({"回答"}), status));
        const QByteArray saved = qgetenv("VELQO_AI_STREAM_BASE");
        qputenv("VELQO_AI_STREAM_BASE", (address == QLatin1String("server") ? f.server->baseUrl() : address).toUtf8());
        auto model = std::make_shared<StreamModel>();
        model->txt = QStringLiteral("问题");
        std::atomic<int> completions{0};
        model->didComplete = [&](qint64, const QString &) { ++completions; };
        StderrCapture log;
        StreamingClient::create(model)->start();
        const bool completed = waitUntil([&] { return completions.load() > 0; }, kTurnLimitMs);
        TestHelpers::drainMainQueue(100);
        const QByteArray logged = log.text();
        qputenv("VELQO_AI_STREAM_BASE", saved);
        QVERIFY(completed);
        QCOMPARE(completions.load(), 1);
        QCOMPARE(model->failure(), failure);
        QCOMPARE(model->responseText().isEmpty(), !failure.isEmpty());
        QVERIFY2(!logged.contains("only be called once"), logged.constData());
        if (address.isEmpty())
            QVERIFY(f.server->requests().isEmpty());
    }

    // Without a usable address the turn still ends (empty), so the page leaves its answering
    // state and takes the next question.
    void unusableAddressEndsTheTurn() {
        AIChatFixture f;
        FNetworkTool::setBaseHost(QString());
        AIStreamViewModel vm(*f.store);
        QSignalSpy answering(&vm, &AIStreamViewModel::answeringChanged);
        QVERIFY(vm.send(QStringLiteral("问题")));
        QVERIFY(waitUntil([&] { return !vm.isAnswering(); }, kTurnLimitMs));
        QCOMPARE(answering.size(), 2);
        vm.waitForStoredAnswers();
        QVERIFY(f.rows().value(0).isFinished);
        QCOMPARE(f.rows().value(0).responseText, QString());
        QVERIFY(f.server->requests().isEmpty());
    }

    void viewModelStoresTheTurn() {
        AIChatFixture f;
        f.insertTurn(3, "old", "old answer");
        AIStreamViewModel vm(*f.store);
        QSignalSpy restored(&vm, &AIStreamViewModel::sessionRestored);
        QVERIFY(restored.wait(5000));
        QCOMPARE(vm.sessionId, qint64(3));

        f.server->setReply(reply({"session_id:17\n", "data:一", "data:**二**", "data:三"}));
        PageFeed page;
        page.bind(vm);
        qint64 endedId = 0;
        int updatesBeforeEnd = -1;
        vm.didStreamModelEndBack = [&](const AIStreamModel &m) {
            endedId = m.id;
            updatesBeforeEnd = page.updates;
        };
        vm.send(QStringLiteral("问题"));
        QVERIFY(waitUntil([&] { return endedId != 0; }, kTurnLimitMs));
        // The page has the whole answer, rendered, and nothing left open.
        QCOMPARE(page.shown(), QStringLiteral("<p>一<strong>二</strong>三</p>"));
        QCOMPARE(page.open, QString());
        vm.waitForStoredAnswers();
        const QList<AIChatMessageRecord> rows = f.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(*rows[1].id, endedId);
        QCOMPARE(rows[1].userMessage, QStringLiteral("问题"));
        QCOMPARE(rows[1].responseText, QStringLiteral("一**二**三"));
        QVERIFY(rows[1].isFinished);
        QCOMPARE(rows[1].sessionId, qint64(17));
        QCOMPARE(vm.sessionId, qint64(17));
        // The question went out with the restored conversation; the whole answer reaches the
        // page before the end of the turn (a next question must not receive any of it).
        QCOMPARE(QJsonDocument::fromJson(f.server->requests().value(0).body)
                     .object()
                     .value("session_id")
                     .toInteger(),
                 3);
        QCOMPARE(updatesBeforeEnd, page.updates);
    }

    void debounceBatchesPieces() {
        AIChatFixture f;
        AIStreamViewModel vm(*f.store);
        auto waitRelease = reply({});
        waitRelease.waitRelease = true;
        f.server->setReply(waitRelease);
        PageFeed page;
        page.bind(vm);
        vm.send(QStringLiteral("q"));
        QCOMPARE(vm.streamModels().size(), 1);
        const auto turn = vm.streamModels().first();
        // Pieces of one burst make one update; a piece after it makes the next. A paragraph
        // stays open (it may go on), a finished paragraph followed by another settles.
        for (const char *p : {"a", "b", "c"}) {
            turn->appendResponse(QLatin1String(p));
            turn->onUpdate(QLatin1String(p));
        }
        QVERIFY(waitUntil([&] { return page.updates > 0; }));
        QCOMPARE(page.updates, 1);
        QCOMPARE(page.open, QStringLiteral("<p>abc</p>"));
        QCOMPARE(page.settled, QString());
        turn->appendResponse(QStringLiteral("d\n\n- e\n"));
        turn->onUpdate(QStringLiteral("d\n\n- e\n"));
        QVERIFY(waitUntil([&] { return page.updates == 2; }));
        QCOMPARE(page.settled, QStringLiteral("<p>abcd</p>"));
        QCOMPARE(page.open, QStringLiteral("<ul><li>e</li></ul>"));
        vm.waitForStoredAnswers();
        QCOMPARE(f.rows().value(0).responseText, QStringLiteral("abcd\n\n- e\n"));
        f.server->release();
    }

    // A view model that goes while its answer streams (the page deleted at sign-out) stops the
    // transfer and leaves the row finished with what had arrived; nothing of the stream reaches
    // it afterwards.
    void viewModelGoneMidAnswer() {
        AIChatFixture f;
        f.server->setReply(AIChatFixture::endlessAnswer(30, {"session_id:9\n"}));
        auto vm = std::make_unique<AIStreamViewModel>(*f.store);
        PageFeed page;
        page.bind(*vm);
        QVERIFY(vm->send(QStringLiteral("说个不停")));
        QVERIFY(waitUntil([&] { return page.shown().size() >= 10; }, kTurnLimitMs));
        const std::weak_ptr<AIStreamModel> turn = vm->streamModels().first();
        vm.reset();
        // The transfer ends (its client lets go of the turn) without running on to its end.
        QVERIFY(waitUntil([&] { return turn.expired(); }, kTurnLimitMs));
        TestHelpers::drainMainQueue(200);
        const AIChatMessageRecord row = f.rows().value(0);
        QVERIFY(row.isFinished);
        QVERIFY(row.responseText.startsWith(QStringLiteral("段段")));
        QVERIFY(row.responseText.size() < 400);
    }

    void unstoredQuestionIsNotSent() {
        AIChatFixture f;
        f.store->dbQueue()->write(
            [](SqliteConnection &db) { return db.execute("DROP TABLE ai_chat_messages"); });
        AIStreamViewModel vm(*f.store);
        vm.send(QStringLiteral("q"));
        TestHelpers::drainMainQueue(100);
        QVERIFY(vm.streamModels().isEmpty());
        QVERIFY(f.server->requests().isEmpty());
    }

    void copyAnswer() {
        AIChatFixture f;
        const qint64 id = f.insertTurn(1, "q", "复制的回答");
        AIStreamViewModel vm(*f.store);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        vm.copyAnswer(id + 100);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        vm.copyAnswer(id);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("复制的回答"));
    }
};

VELQO_TEST(TestAIChatStream)
#include "TestAIChatStream.moc"
