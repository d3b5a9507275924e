// The WeChat sign-in attempt: its states, its requests, and replies that come too late.
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "platform/defaults/UserDefaults.h"
#include "SignInTestData.h"
#include "signin/WechatLoginCoordinator.h"
#include "signin/WechatNetworkRequester.h"
#include "support/FakeBackend.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

using StateKind = WechatLoginState::Kind;

const QString kQrPage = "https://open.example/qr?redirect_uri=https%3A%2F%2Fapi.example%2Fcb&state=S1";

// Requests are answered by the test, in any order; cancelling only marks the request, so a
// reply can still arrive after it, as one already on its way would.
class ScriptedRequester : public WechatLoginRequesting {
public:
    // One request as the coordinator made it, kept with its completion so that a test can inspect
    // it and answer whenever it likes.
    struct Call {
        QString address;
        HttpMethod method;
        QVariantMap parameters;
        std::optional<QString> token;
        FCompletion completion;
        bool cancelled = false;

        // Ignores the cancelled mark, which is how late replies are produced.
        void reply(const FResult &r) const { completion(r); }
    };

    std::shared_ptr<WechatLoginCancellable> request(const QString &path, HttpMethod method,
                                                    const QVariantMap &parameters,
                                                    const std::optional<QString> &token,
                                                    FCompletion completion) override {
        // The initialiser follows the field order of Call; cancelled is left out and keeps its
        // default of false.
        auto call = std::make_shared<Call>(Call{path, method, parameters, token, std::move(completion)});
        calls.append(call);
        // The handle and the list share one Call, so cancelling through the handle shows up in the
        // list that the tests read.
        return std::make_shared<Handle>(call);
    }

    // In the order of sending: for a full attempt, index 0 is the page request, 1 the sign-in and
    // 2 the profile.
    QList<std::shared_ptr<Call>> calls;

private:
    struct Handle : WechatLoginCancellable {
        explicit Handle(std::shared_ptr<Call> c)
            : call(std::move(c)) {}
        void cancel() override { call->cancelled = true; }
        std::shared_ptr<Call> call;
    };
};

// Builds what a requester hands back for a good reply: status, envelope and HTTP 200 agree, so a
// test that uses it varies only the result value.
FResult success(const QJsonValue &result) {
    FResult r;
    r.status = FResponseStatus::success;
    r.reply = FakeBackend::envelope(true, "ok", result);
    r.httpStatus = 200;
    return r;
}

// Drops what a state carries besides its kind, so a sequence can be compared without building page
// addresses or messages.
QList<StateKind> kinds(const QList<WechatLoginState> &states) {
    QList<StateKind> out;
    for (const WechatLoginState &s : states)
        out.append(s.kind);
    return out;
}

} // namespace

// Drives the coordinator by hand through a scripted requester. Nothing happens between two steps
// of a test unless the test sends a reply itself, which makes the order of late and cancelled
// replies exact.
class TestWechatCoordinator : public QObject {
    Q_OBJECT

    std::shared_ptr<ScriptedRequester> requester;
    std::unique_ptr<WechatLoginCoordinator> coordinator;
    QList<WechatLoginState> states;
    QList<QPair<QString, QString>> successes; // token, userId
    // The trailing slash is dropped when the attempt checks its base address, so the expected
    // request addresses have a single slash before "api".
    QString host = "https://api.example/";

    void make() {
        requester = std::make_shared<ScriptedRequester>();
        // The host is passed as a function and read through this object, so a test can change it
        // before or during an attempt.
        coordinator = std::make_unique<WechatLoginCoordinator>(requester, [this] { return host; });
        coordinator->onStateChange = [this](const WechatLoginState &s) { states.append(s); };
        coordinator->onSuccess = [this](const QString &token, const UserBaseModel &user) {
            successes.append({token, user.userId});
        };
    }

    // Start, page address, code: the attempt waits for its token.
    void upToLoggingIn() {
        coordinator->start();
        // Replying runs the completion at once, so the page is already shown when the next line
        // submits the code.
        requester->calls.last()->reply(success(kQrPage));
        coordinator->submitCode("C1");
        QCOMPARE(coordinator->state().kind, StateKind::loggingIn);
    }

private Q_SLOTS:
    // Runs before each test function, so states and requests never carry over from one to the
    // next.
    void init() {
        states.clear();
        successes.clear();
        host = "https://api.example/";
        make();
    }

    // The whole attempt: every state in order, each request as sent, then token and user.
    void attemptToSuccess() {
        coordinator->start();
        QCOMPARE(requester->calls.size(), 1);
        const auto page = requester->calls.at(0);
        QCOMPARE(page->address, QString("https://api.example/api/Member/LoadWechatLogin"));
        QCOMPARE(page->method, HttpMethod::GET);
        QVERIFY(page->parameters.isEmpty() && !page->token);
        host = "https://other-line.example"; // a line chosen meanwhile does not move the attempt
        page->reply(success(kQrPage));
        // The state carries the parsed page, so the comparison also covers the callback and state
        // read from it, not just the kind.
        QCOMPARE(states.last(), WechatLoginState::waitingForScan(*WechatAuthorization::parse(kQrPage)));

        // Line break, blank and tab around the code are trimmed, so the request below holds plain
        // "C1".
        coordinator->submitCode(" \nC1\t");
        const auto login = requester->calls.at(1);
        QCOMPARE(login->address, QString("https://api.example/api/Member/NewLogin"));
        QCOMPARE(login->method, HttpMethod::POST);
        // The type has to be the number 20, as the password sign-in sends 11; the whole object is
        // compared, so no further field may slip in.
        QCOMPARE(QJsonObject::fromVariantMap(login->parameters),
                 (QJsonObject{{"type", 20}, {"wechatCode", "C1"}, {"osRegister", "mac-official"}}));
        QVERIFY(!login->token);
        login->reply(success(QJsonObject{{"token", " tok-9 "}}));
        QCOMPARE(states.last().kind, StateKind::loggingIn); // the profile fetch publishes no state

        const auto profile = requester->calls.at(2);
        QCOMPARE(profile->address, QString("https://api.example/api/Member/getuserinfo"));
        // The blanks around " tok-9 " are gone, and the token is handed over explicitly because
        // the attempt has not stored it anywhere.
        QCOMPARE(profile->token, std::optional<QString>("tok-9"));
        // A token alone is not yet a success; it is reported only together with the user.
        QVERIFY(successes.isEmpty());
        profile->reply(success(kAliceProfile));
        QCOMPARE(kinds(states), (QList<StateKind>{StateKind::loadingPage, StateKind::waitingForScan, StateKind::loggingIn, StateKind::completed}));
        QCOMPARE(successes, (QList<QPair<QString, QString>>{{"tok-9", "42"}}));
        // Nothing is stored by the attempt itself.
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
    }

    // An unusable base address ends the attempt before anything is sent.
    void unusableBaseAddress() {
        // A base address with a query is refused by the same check that TestWechatAuthorization
        // covers.
        host = "https://api.example/?line=1";
        coordinator->start();
        QVERIFY(requester->calls.isEmpty());
        // The failure is the only state: loadingPage is not published first.
        QCOMPARE(states, (QList<WechatLoginState>{WechatLoginState::failed("微信登录网络线路无效，请重新获取二维码")}));
        // A failed attempt takes no code, so this sends nothing.
        coordinator->submitCode("C1");
        QVERIFY(requester->calls.isEmpty());
    }

    // Two quick starts: the first request is cancelled, and its reply, arriving all the same,
    // changes nothing; only the second attempt's reply counts.
    void secondStartDropsTheFirst() {
        coordinator->start();
        coordinator->start();
        QCOMPARE(requester->calls.size(), 2);
        QVERIFY(requester->calls.at(0)->cancelled);
        // Counted after both starts, so the comparison below sees only what the late reply does.
        const int published = states.size();
        requester->calls.at(0)->reply(success(kQrPage));
        QCOMPARE(states.size(), published);
        // The dropped reply held a valid page; had it been accepted, the state would be
        // waitingForScan by now.
        QCOMPARE(coordinator->state().kind, StateKind::loadingPage);
        requester->calls.at(1)->reply(success(kQrPage));
        QCOMPARE(coordinator->state().kind, StateKind::waitingForScan);
    }

    // Cancelled while signing in: neither the token nor the profile of that attempt goes anywhere.
    void cancelWhileLoggingIn() {
        upToLoggingIn();
        coordinator->cancel();
        QCOMPARE(coordinator->state().kind, StateKind::cancelled);
        // The last request is the sign-in one, so cancelling reaches the request and not just the
        // state.
        QVERIFY(requester->calls.last()->cancelled);
        requester->calls.last()->reply(success(QJsonObject{{"token", "late"}}));
        QCOMPARE(requester->calls.size(), 2); // no profile request
        QCOMPARE(coordinator->state().kind, StateKind::cancelled);

        // The same with the profile already on its way.
        init();
        // With init called by hand above, this second round begins with a new requester and empty
        // lists.
        upToLoggingIn();
        requester->calls.last()->reply(success(QJsonObject{{"token", "t"}}));
        coordinator->cancel();
        // After the token reply the last request is the profile one, so this answers the final
        // step of an attempt already given up.
        requester->calls.last()->reply(success(kAliceProfile));
        QVERIFY(successes.isEmpty());
        QCOMPARE(states.last().kind, StateKind::cancelled);
    }

    // A restart while signing in: the old attempt's token reply is dropped.
    void restartWhileLoggingIn() {
        upToLoggingIn();
        // Held on to before the restart, because calls.last() then means the new attempt's page
        // request.
        const auto oldLogin = requester->calls.last();
        coordinator->start();
        oldLogin->reply(success(QJsonObject{{"token", "old"}}));
        QCOMPARE(coordinator->state().kind, StateKind::loadingPage);
        // Old page, old sign-in and new page make three; a fourth would be a profile request for
        // the old token.
        QCOMPARE(requester->calls.size(), 3);
    }

    // A reply for a coordinator that is gone reaches nothing.
    void replyAfterTheCoordinatorIsGone() {
        coordinator->start();
        const auto call = requester->calls.last();
        // The test still owns the requester and the call, so the completion can run after its
        // coordinator is destroyed. It must notice that and leave everything alone.
        coordinator.reset();
        call->reply(success(kQrPage));
        QCOMPARE(kinds(states), (QList<StateKind>{StateKind::loadingPage}));
    }

    // One code per attempt; blank codes and codes before the page is shown do not count.
    void codesPerAttempt() {
        coordinator->start();
        // Not kept for later either: once the page is up, the attempt still waits for a code.
        coordinator->submitCode("early");
        QCOMPARE(requester->calls.size(), 1);
        requester->calls.last()->reply(success(kQrPage));
        // A blank code is ignored without using up the attempt, so C1 below is still taken.
        coordinator->submitCode(" \n ");
        QCOMPARE(requester->calls.size(), 1);
        coordinator->submitCode("C1");
        // C1 moved the attempt to loggingIn, so C2 finds no page waiting and sends nothing.
        coordinator->submitCode("C2");
        QCOMPARE(requester->calls.size(), 2);
        QCOMPARE(requester->calls.last()->parameters.value("wechatCode").toString(), QString("C1"));
        // An empty token fails the attempt although the reply itself is a success.
        requester->calls.last()->reply(success(QJsonObject{{"token", ""}}));
        QCOMPARE(coordinator->state(), WechatLoginState::failed("微信登录未返回有效凭证，请重新获取二维码"));
        // A new attempt takes a code again.
        coordinator->start();
        requester->calls.last()->reply(success(kQrPage));
        coordinator->submitCode("C3");
        QCOMPARE(requester->calls.last()->parameters.value("wechatCode").toString(), QString("C3"));
    }

    // The page's failures count only while the page is fetched or shown.
    void pageFailureOnlyWhileThePageIsUp_data() {
        QTest::addColumn<int>("stage"); // 0 loading, 1 waiting, 2 logging in, 3 failed, 4 cancelled, 5 completed
        QTest::addColumn<bool>("counts");
        QTest::newRow("loadingPage") << 0 << true;
        QTest::newRow("waitingForScan") << 1 << true;
        QTest::newRow("loggingIn") << 2 << false;
        QTest::newRow("failed") << 3 << false;
        QTest::newRow("cancelled") << 4 << false;
        QTest::newRow("completed") << 5 << false;
    }
    void pageFailureOnlyWhileThePageIsUp() {
        QFETCH(int, stage);
        QFETCH(bool, counts);
        coordinator->start();
        // Stage 4 cancels while the page is still loading; the other stages from 1 up need the
        // page first.
        if (stage >= 1 && stage != 4)
            requester->calls.last()->reply(success(kQrPage));
        if (stage == 2 || stage == 5)
            coordinator->submitCode("C1");
        // Fails with a text of its own, so a later report that counted would be seen replacing
        // "first".
        if (stage == 3)
            coordinator->reportPageFailure("first");
        if (stage == 4)
            coordinator->cancel();
        if (stage == 5) {
            requester->calls.last()->reply(success(QJsonObject{{"token", "t"}}));
            requester->calls.last()->reply(success(kAliceProfile));
        }
        // A copy, so the ignored stages can be compared with the exact state they had, including
        // its message.
        const WechatLoginState before = coordinator->state();
        // Blanks count as no message: where the report counts, the standard text takes their
        // place.
        coordinator->reportPageFailure("  ");
        QCOMPARE(coordinator->state(),
                 counts ? WechatLoginState::failed("微信登录页面加载失败，请重新获取二维码") : before);
    }

    // A state handler that gives up the attempt on completion keeps the success from being reported.
    void cancelFromTheCompletedHandler() {
        // Replaces the handler set by make. The test for completed matters because a state
        // published by cancel comes back into this handler and must not cancel again.
        coordinator->onStateChange = [this](const WechatLoginState &s) {
            states.append(s);
            if (s.kind == StateKind::completed)
                coordinator->cancel();
        };
        upToLoggingIn();
        requester->calls.last()->reply(success(QJsonObject{{"token", "t"}}));
        requester->calls.last()->reply(success(kAliceProfile));
        // The completed state is published before the success is reported, which gives the handler
        // the chance to stop it.
        QVERIFY(successes.isEmpty());
        QCOMPARE(coordinator->state().kind, StateKind::cancelled);
    }
};

// The attempt against the stand-in backend through the real requester: each failure ends in
// its message, with nothing stored.
class TestWechatAttemptReplies : public QObject {
    Q_OBJECT

    FakeBackend *backend = nullptr;

private Q_SLOTS:
    // The backend starts with good answers for the steps of an attempt. Each row then spoils one
    // path, and the steps before it have to succeed for the attempt to get that far.
    void init() {
        TestHelpers::resetUserDefaults();
        backend = new FakeBackend;
        FNetworkTool::setBaseHost(backend->baseUrl());
        backend->serveWechatSignIn({});
        backend->replySuccess("/api/Member/getuserinfo", kAliceProfile);
    }
    void cleanup() {
        delete backend;
        backend = nullptr;
    }

    void replies_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // "" = success
        const auto ok = [](const QJsonValue &result) {
            return QJsonDocument(FakeBackend::envelope(true, "ok", result)).toJson();
        };
        // An envelope that refuses with this message; sent with HTTP 200, so the refusal lies in
        // the body alone.
        const auto refused = [](const QString &message) {
            return QJsonDocument(FakeBackend::envelope(false, message, QJsonValue::Null)).toJson();
        };
        const QString page = "/api/Member/LoadWechatLogin";
        const QString login = "/api/Member/NewLogin";
        const QString profile = "/api/Member/getuserinfo";
        // The server's message is shown when it has one, with its blanks trimmed. The next row has
        // only blanks and gets the standard text for this step.
        QTest::newRow("page refused with a message") << page << 200 << refused(" 线路繁忙 ") << "线路繁忙";
        QTest::newRow("page refused with blanks") << page << 200 << refused("  ") << "获取微信二维码失败，请重试";
        // The envelope claims success, but the HTTP status overrules it.
        QTest::newRow("page success on HTTP 500") << page << 500 << ok(kQrPage) << "获取微信二维码失败，请重试";
        QTest::newRow("page not JSON") << page << 200 << QByteArray("<html>") << "获取微信二维码失败，请重试";
        // The address has to be text directly in the result; an object that contains a good
        // address is refused as well.
        QTest::newRow("page address an object") << page << 200 << ok(QJsonObject{{"url", kQrPage}})
                                                << "微信登录页面地址无效，请重新获取二维码";
        QTest::newRow("page address a number") << page << 200 << ok(7) << "微信登录页面地址无效，请重新获取二维码";
        QTest::newRow("page address empty") << page << 200 << ok("") << "微信登录页面地址无效，请重新获取二维码";
        QTest::newRow("page address without state")
            << page << 200 << ok("https://open.example/qr?redirect_uri=https%3A%2F%2Fapi.example%2Fcb")
            << "微信登录页面地址无效，请重新获取二维码";
        QTest::newRow("sign-in refused") << login << 200 << refused("授权已过期") << "授权已过期";
        QTest::newRow("sign-in on HTTP 502") << login << 502 << ok(QJsonObject{{"token", "t"}})
                                             << "微信登录失败，请重新获取二维码";
        QTest::newRow("sign-in without token") << login << 200 << ok(QJsonObject{}) << "微信登录未返回有效凭证，请重新获取二维码";
        QTest::newRow("sign-in token of blanks") << login << 200 << ok(QJsonObject{{"token", " \n"}})
                                                 << "微信登录未返回有效凭证，请重新获取二维码";
        // Unlike the password sign-in's token, a number is taken here: 123 becomes the text "123"
        // and the attempt completes.
        QTest::newRow("numeric token") << login << 200 << ok(QJsonObject{{"token", 123}}) << "";
        QTest::newRow("profile refused") << profile << 200 << refused("用户不存在") << "用户不存在";
        // Even a 401 on the profile only fails the attempt; the check at the end shows that the
        // stored user and token stay.
        QTest::newRow("profile on HTTP 401") << profile << 401 << ok(kAliceProfile) << "获取用户信息失败，请重新获取二维码";
        QTest::newRow("profile without id") << profile << 200 << ok(QJsonObject{{"account", "a"}})
                                            << "用户信息不完整，请重新获取二维码";
        // A blank id is treated like no id, so no user with an empty identity is reported.
        QTest::newRow("profile with blank id") << profile << 200 << ok(QJsonObject{{"id", " "}})
                                               << "用户信息不完整，请重新获取二维码";
    }
    void replies() {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        // Both branches make the path answer with the row's status and body. The handler copies
        // them, so it does not depend on the fetched variables.
        if (path == "/api/Member/NewLogin")
            backend->setHandler(path, [status, body](const FakeBackend::Request &) {
                return FakeBackend::Reply{status, body};
            });
        else
            backend->replyRaw(path, status, body);
        // Signed in elsewhere before: none of these replies may sign anybody out.
        UserBaseModel someone;
        // Differs from the profile's id, 42, so the final check would notice if the attempt had
        // stored its own user.
        someone.userId = "7";
        UserBaseModel::store(someone);
        UserDefaults::standard().setValue("login_token", "old");

        WechatLoginCoordinator coordinator(std::make_shared<WechatNetworkRequester>(),
                                           [this] { return backend->baseUrl(); });
        QString token;
        coordinator.onSuccess = [&](const QString &t, const UserBaseModel &) { token = t; };
        // Stands in for the scan: the code is submitted from inside the state change, so the
        // coordinator has to cope with a call back into it while it is publishing.
        coordinator.onStateChange = [&](const WechatLoginState &s) {
            if (s.kind == StateKind::waitingForScan)
                coordinator.submitCode("wx-code-1");
        };
        coordinator.start();
        // Waits for either end, so an unexpected success or failure shows up as a clear comparison
        // below rather than as a timeout.
        QVERIFY(TestHelpers::waitUntil([&] {
            return coordinator.state().kind == StateKind::failed || coordinator.state().kind == StateKind::completed;
        }));
        if (message.isEmpty()) {
            QCOMPARE(coordinator.state().kind, StateKind::completed);
            QCOMPARE(token, QString("123"));
        } else {
            QCOMPARE(coordinator.state(), WechatLoginState::failed(message));
        }
        // Gives delayed work time to run, since a sign-out that came a moment later would
        // otherwise be overlooked.
        TestHelpers::drainMainQueue(300);
        QCOMPARE(UserBaseModel::stored()->userId, QString("7"));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("old"));
    }
};

// The requester: explicit bearer, the fixed headers, 2xx only, quiet, cancellable.
class TestWechatRequester : public QObject {
    Q_OBJECT

    FakeBackend *backend = nullptr;

    // Turns the asynchronous request into a plain call: the event loop runs until the completion
    // has filled the result. If the wait ends without one, a default FResult is returned, so
    // callers check the status or the recorded request.
    FResult call(const QString &path, HttpMethod method, const QVariantMap &parameters,
                 const std::optional<QString> &token) {
        WechatNetworkRequester requester;
        std::optional<FResult> result;
        requester.request(path, method, parameters, token, [&](const FResult &r) { result = r; });
        TestHelpers::waitUntil([&] { return result.has_value(); });
        return result.value_or(FResult{});
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        backend = new FakeBackend;
        FNetworkTool::setBaseHost(backend->baseUrl());
        // Gives the tests one path that answers successfully; those that need something else
        // replace its reply.
        backend->replySuccess("/api/x", "r");
    }
    void cleanup() {
        delete backend;
        backend = nullptr;
        // Runs what is still queued now, so that it does not fall into the next test.
        TestHelpers::drainMainQueue(50);
    }

    // The argument column needs "-" for none because an empty token is a case of its own. The
    // stored column can use the empty text, as no row stores an empty token.
    void bearer_data() {
        QTest::addColumn<QString>("stored");   // "" = none
        QTest::addColumn<QString>("argument"); // "-" = none
        QTest::addColumn<QString>("header");   // "-" = no header
        QTest::newRow("neither") << "" << "-" << "-";
        QTest::newRow("stored only") << "s-1" << "-" << "Bearer s-1";
        QTest::newRow("argument wins") << "s-1" << "a-1" << "Bearer a-1";
        // An optional holding an empty text differs from no optional: the first is sent as it is,
        // the second falls back to the stored token or sends no header.
        QTest::newRow("empty argument still sent") << "" << "" << "Bearer ";
    }
    void bearer() {
        QFETCH(QString, stored);
        QFETCH(QString, argument);
        QFETCH(QString, header);
        if (!stored.isEmpty())
            UserDefaults::standard().setValue("login_token", stored);
        // The conversion keeps "" as a present value; only the dash becomes nullopt.
        const std::optional<QString> token = argument == "-" ? std::nullopt : std::optional<QString>(argument);
        QVERIFY(call("/api/x", HttpMethod::GET, {}, token).isSuccess());
        const FakeBackend::Request r = backend->requests().last();
        // Presence is checked before the value, so a header that was sent but empty cannot pass
        // for one that was not sent.
        QCOMPARE(r.headers.contains("authorization"), header != "-");
        if (header != "-")
            QCOMPARE(r.header("Authorization"), header.trimmed()); // the server drops the trailing blank
        // These headers do not depend on the token, so they are expected on every row, the ones
        // without authorization included.
        QCOMPARE(r.header("platform"), QString("13"));
        QCOMPARE(r.header("Accept"), QString("application/json"));
        QCOMPARE(r.header("Content-Type"), QString("application/json"));
        QVERIFY(!r.header("Version").isEmpty());
    }

    void parameters() {
        // GET parameters travel in the query; the blank in "1 2" has to survive being escaped and
        // decoded.
        call("/api/x", HttpMethod::GET, {{"a", "1 2"}}, std::nullopt);
        QCOMPARE(backend->requests().last().query.queryItemValue("a", QUrl::FullyDecoded), QString("1 2"));
        // A full address is taken as well as a bare path, which is how the coordinator calls it.
        // POST parameters go into a JSON body, where 20 stays a number.
        call(backend->baseUrl() + "/api/x", HttpMethod::POST, {{"type", 20}}, std::nullopt);
        QCOMPARE(backend->requests().last().method, QString("POST"));
        QCOMPARE(backend->requests().last().json(), (QJsonObject{{"type", 20}}));
    }

    // Only 2xx answers count, and a refusal signs nobody out and shows nothing: the log has
    // one status line per call and nothing of the address, the parameters or the reply.
    void quietAndOnly2xx() {
        UserBaseModel someone;
        someone.userId = "7";
        UserBaseModel::store(someone);
        UserDefaults::standard().setValue("login_token", "tok-secret");
        // Created before the first call, so that the status lines of all three calls are captured.
        StderrCapture log;
        // The body is a valid success envelope, so the failure below can come only from the HTTP
        // status.
        backend->replyRaw("/api/x", 500, QJsonDocument(FakeBackend::envelope(true, "ok", "r")).toJson());
        FResult r = call("/api/x", HttpMethod::GET, {{"wechatCode", "code-secret"}}, std::nullopt);
        QCOMPARE(r.status, FResponseStatus::failure);
        QCOMPARE(r.httpStatus, std::optional<int>(500));
        backend->replyRaw("/api/x", 401, "{}");
        QCOMPARE(call("/api/x", HttpMethod::GET, {}, std::nullopt).status, FResponseStatus::failure);
        backend->replyUnusual("/api/x", "账号在其他设备登录");
        // The unusual status and its message reach the caller, who decides what to show; the
        // requester itself does not act on them.
        r = call("/api/x", HttpMethod::POST, {}, "tok-given");
        QCOMPARE(r.status, FResponseStatus::unusual);
        QCOMPARE(r.message, std::optional<QString>("账号在其他设备登录"));
        // A sign-out or a notice could be queued rather than immediate, so time passes before the
        // stored user, the token and the log are checked.
        TestHelpers::drainMainQueue(400);
        QVERIFY(UserBaseModel::stored());
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("tok-secret"));
        const QByteArray out = log.text();
        // One line for each of the three calls, whatever their outcome: HTTP 500, HTTP 401 and the
        // unusual reply.
        QCOMPARE(out.count("认证请求完成，HTTP 状态："), 3);
        // These cover the parameter, the stored and the given token, the path and a piece of the
        // reply's message. The matching text is printed if one turns up.
        for (const char *secret : {"code-secret", "tok-secret", "tok-given", "/api/x", "其他设备"})
            QVERIFY2(!out.contains(secret), secret);
    }

    // A cancelled request completes once, as a failure.
    void cancel() {
        // The path accepts the request without answering, so nothing but the cancel can complete
        // it.
        backend->hang("/api/x");
        WechatNetworkRequester requester;
        int completions = 0;
        FResult last;
        auto handle = requester.request("/api/x", HttpMethod::GET, {}, std::nullopt, [&](const FResult &r) {
            ++completions;
            last = r;
        });
        // Cancelling waits until the server has the request, so it hits one that is really under
        // way and not one still to be sent.
        QVERIFY(TestHelpers::waitUntil([&] { return backend->requests().size() == 1; }));
        handle->cancel();
        TestHelpers::drainMainQueue(200);
        // A second cancel on a finished request must do nothing; a repeated completion would raise
        // the count to 2.
        handle->cancel();
        QCOMPARE(completions, 1);
        QCOMPARE(last.status, FResponseStatus::failure);
    }
};

VELQO_TEST(TestWechatCoordinator)
VELQO_TEST(TestWechatAttemptReplies)
VELQO_TEST(TestWechatRequester)
#include "TestWechatCoordinator.moc"
