/*
 * Checks what FNetworkTool sends and what it makes of the answer: the address, headers and
 * parameters of a request, and how a reply or its absence becomes a status, a message, a toast or
 * a forced sign-out. Apart from the plain address test, every test first builds a NetFixture,
 * which resets the stored defaults and aims the client at a FakeBackend. A test then usually
 * prepares a reply, sends through request(), which waits for the completion, and compares the
 * result with what the backend recorded. Toasts follow the completion with a delay, so settle()
 * must run before they are counted.
 */
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestRegistry.h"

#include "NetFixture.h"
#include "support/StderrCapture.h"

// Qt Test calls a slot once per row of its _data function, so every row gets a fresh NetFixture.
// The client, the main window and the stored defaults outlive a row, which is why the fixture sets
// them up again each time.
class TestFNetworkTool : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addressRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        QTest::newRow("relative") << "/api/Member/getuserinfo"
                                  << "https://h.example/api/Member/getuserinfo";
        QTest::newRow("https whole") << "https://other.example/x"
                                     << "https://other.example/x";
        QTest::newRow("http whole") << "http://other.example/x?a=1"
                                    << "http://other.example/x?a=1";
        // An address counts as whole only if it begins with the scheme; one further along, as in
        // this query, leaves the path relative and the host is still put in front.
        QTest::newRow("http inside the query") << "/api/go?next=http://evil.example"
                                               << "https://h.example/api/go?next=http://evil.example";
        QTest::newRow("scheme without slashes") << "https:x"
                                                << "https://h.example"
                                                   "https:x";
    }
    void addressRule() {
        QFETCH(QString, path);
        QFETCH(QString, address);
        // The base host is shared by the whole process and this test has no NetFixture to set it,
        // so the earlier value is put back at the end.
        const QString saved = FNetworkTool::baseHost();
        FNetworkTool::setBaseHost("https://h.example");
        QCOMPARE(FNetworkTool::addressFor(path), address);
        FNetworkTool::setBaseHost(saved);
    }

    void headers_data() {
        QTest::addColumn<QVariant>("token");         // null: nothing stored
        QTest::addColumn<QVariant>("authorization"); // null: no header
        QTest::newRow("token") << QVariant("abc") << QVariant("Bearer abc");
        // A stored but empty token still produces the header, with nothing after "Bearer"; only a
        // missing token leaves the header out.
        QTest::newRow("empty token") << QVariant("") << QVariant("Bearer");
        QTest::newRow("no token") << QVariant() << QVariant();
    }
    void headers() {
        QFETCH(QVariant, token);
        QFETCH(QVariant, authorization);
        NetFixture f;
        // With a null token nothing needs removing, because the fixture's constructor has already
        // reset the defaults.
        if (!token.isNull())
            UserDefaults::standard().setValue("login_token", token.toString());
        f.backend.replySuccess("/api/h");
        QVERIFY(f.request("/api/h").isSuccess());
        const FakeBackend::Request r = f.backend.requests().last();
        QCOMPARE(r.header("Version"), QString(VELQO_VERSION));
        QCOMPARE(r.header("Accept"), QString("application/json"));
        QCOMPARE(r.header("Content-Type"), QString("application/json"));
        QCOMPARE(r.header("platform"), QString("13"));
        QCOMPARE(r.headers.contains("authorization"), !authorization.isNull());
        if (!authorization.isNull()) // a trailing blank does not survive HTTP header parsing
            QCOMPARE(r.header("Authorization").trimmed(), authorization.toString());
    }

    // The bearer token goes to baseHost's own origin only.
    void tokenOnlyToOwnOrigin_data() {
        QTest::addColumn<QString>("path"); // %1 = port
        QTest::addColumn<bool>("sent");
        QTest::newRow("relative path") << "/api/o" << true;
        QTest::newRow("whole address, same origin") << "http://127.0.0.1:%1/api/o" << true;
        // Both names reach the same backend on the same port, so the request arrives and can be
        // inspected, yet the host differs as text and the token must stay behind.
        QTest::newRow("whole address, other host") << "http://localhost:%1/api/o" << false;
    }
    void tokenOnlyToOwnOrigin() {
        QFETCH(QString, path);
        QFETCH(bool, sent);
        NetFixture f;
        UserDefaults::standard().setValue("login_token", "tok");
        f.backend.replySuccess("/api/o");
        // arg() is applied only where there is a %1 to fill, since Qt warns about a string without
        // a place marker.
        QVERIFY(f.request(path.contains("%1") ? path.arg(f.backend.port()) : path).isSuccess());
        QCOMPARE(f.backend.requests().last().headers.contains("authorization"), sent);
    }

    void getSendsQuery() {
        NetFixture f;
        f.backend.replySuccess("/api/language/getlist");
        // Covers each kind of value: numbers as they are, booleans as 1 and 0, a list as a
        // repeated "ids[]", a map as "filter[k]". The text holds "&", "=" and "/", so it would
        // break into extra items unless it is percent-encoded.
        const QVariantMap params{
            {"type", 1},    {"isOriginal", 2},     {"ids", QVariantList{1, 2}},        {"on", true},
            {"off", false}, {"text", "a b&c=d/é"}, {"filter", QVariantMap{{"k", "v"}}}};
        // The path already carries a query, so the parameters have to be added to "fixed=1" rather
        // than replace it.
        QVERIFY(f.request("/api/language/getlist?fixed=1", HttpMethod::GET, params).isSuccess());
        const FakeBackend::Request r = f.backend.requests().last();
        QCOMPARE(r.method, QString("GET"));
        QVERIFY(r.body.isEmpty());
        QMultiMap<QString, QString> q; // name -> value, both percent-decoded as a server reads them
        for (const auto &item : r.query.queryItems(QUrl::FullyDecoded))
            q.insert(item.first, item.second);
        QCOMPARE(q.value("fixed"), QString("1"));
        QCOMPARE(q.value("type"), QString("1"));
        QCOMPARE(q.value("isOriginal"), QString("2"));
        QCOMPARE(q.values("ids[]"), QStringList({"2", "1"})); // QMultiMap lists the latest first
        QCOMPARE(q.value("on"), QString("1"));
        QCOMPARE(q.value("off"), QString("0"));
        QCOMPARE(q.value("text"), QString("a b&c=d/é"));
        QCOMPARE(q.value("filter[k]"), QString("v"));
        // Eight names, with "ids[]" present twice, make nine items; a higher number would mean a
        // value was split or sent twice.
        QCOMPARE(q.size(), 9);
    }

    void postSendsCompactJson() {
        NetFixture f;
        f.backend.replySuccess("/api/Ai/GetPolish");
        QVERIFY(
            f.request("/api/Ai/GetPolish", HttpMethod::POST, {{"type", 1}, {"isOriginal", 2}}).isSuccess());
        const FakeBackend::Request r = f.backend.requests().last();
        QCOMPARE(r.method, QString("POST"));
        // The keys come out in sorted order, whatever order they were given in, so the body can be
        // compared byte for byte.
        QCOMPARE(r.body, QByteArray(R"({"isOriginal":2,"type":1})"));
        QVERIFY(r.query.isEmpty());
    }

    void statusMapping_data() {
        QTest::addColumn<int>("http");
        QTest::addColumn<QByteArray>("body");
        // 0 stands for an envelope that reports success, 1 for one that reports a refusal, 3 for a
        // failure without a usable envelope.
        QTest::addColumn<int>("status");
        // "*" accepts any non-empty text, for messages whose wording is not fixed here.
        QTest::addColumn<QVariant>("message"); // null: none
        QTest::addColumn<QString>("toast");    // empty: none
        QTest::addColumn<bool>("signOut");
        const QVariant none;
        // A successful result carries no message, even though this envelope has one.
        QTest::newRow("text true") << 200 << QByteArray(R"({"isSucceed":"true","message":"ok"})") << 0 << none
                                   << "" << false;
        QTest::newRow("json true") << 200 << QByteArray(R"({"isSucceed":true})") << 0 << none << "" << false;
        QTest::newRow("True is not true") << 200 << QByteArray(R"({"isSucceed":"True","message":"失败"})")
                                          << 1 << QVariant("失败") << "失败" << false;
        QTest::newRow("empty message, no toast")
            << 200 << QByteArray(R"({"isSucceed":"false","message":""})") << 1 << QVariant("") << "" << false;
        QTest::newRow("JSON on HTTP 500 is decoded")
            << 500 << QByteArray(R"({"isSucceed":"true"})") << 0 << none << "" << false;
        QTest::newRow("not JSON") << 502 << QByteArray("<html>bad gateway</html>") << 3 << QVariant("*") << ""
                                  << false;
        // This message signs the user out although the HTTP status is 200, and the sign-in page
        // takes the place of the toast.
        QTest::newRow("signed in elsewhere")
            << 200 << QByteArray(R"({"isSucceed":"false","message":"您的账号已在其他设备登录"})") << 1
            << QVariant("您的账号已在其他设备登录") << "" << true;
        // An envelope outweighs the HTTP status: this 401 is an ordinary refusal with a toast,
        // while the one without JSON below signs out.
        QTest::newRow("401 with an envelope")
            << 401 << QByteArray(R"({"isSucceed":"false","message":"未授权"})") << 1 << QVariant("未授权")
            << "未授权" << false;
        QTest::newRow("401 without JSON")
            << 401 << QByteArray("Unauthorized") << 3 << QVariant("*") << "" << true;
    }
    void statusMapping() {
        QFETCH(int, http);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QVariant, message);
        QFETCH(QString, toast);
        QFETCH(bool, signOut);
        // The rows hold plain integers, so this ties their 3 to the enum value.
        QCOMPARE(int(FResponseStatus::failure), 3);

        NetFixture f;
        // A refusal signs out only if a sign-in is current, so without this the signOut rows could
        // not pass.
        NetFixture::signIn();
        f.backend.replyRaw("/api/s", http, body,
                           http == 200 || body.startsWith('{') ? "application/json" : "text/html");
        const FResult r = f.request("/api/s");
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.httpStatus, std::optional<int>(http));
        if (message.isNull())
            QVERIFY(!r.message);
        else if (message.toString() == "*")
            QVERIFY(r.message && !r.message->isEmpty());
        else
            QCOMPARE(r.message, std::optional<QString>(message.toString()));
        // The decoded reply is kept for refusals as well as successes; only a failure leaves it
        // undefined.
        QCOMPARE(r.reply.isUndefined(), status == 3);

        // Needed for the rows without a toast too: counted straight away, a late toast would go
        // unnoticed. A second completion would also have time to show.
        f.settle();
        QCOMPARE(f.completions, 1);
        QCOMPARE(f.toasts.size(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty()) {
            QCOMPARE(f.toasts.first().text, toast);
            QVERIFY(f.toasts.first().afterCompletionMs >= 200);
        }
        QCOMPARE(NetFixture::showsSignIn(), signOut);
        QCOMPARE(NetFixture::signedIn(), !signOut);
    }

    void noReplyShowsNetworkFailureLater() {
        NetFixture f;
        NetFixture::signIn();
        // Listening briefly yields a port number that was free; the server closes at the end of
        // the block, so a connection to that port is refused.
        quint16 closedPort = 0;
        {
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost));
            closedPort = s.serverPort();
        }
        const FResult r = f.request(QString("http://127.0.0.1:%1/api/x").arg(closedPort));
        QCOMPARE(r.status, FResponseStatus::failure);
        QVERIFY(!r.httpStatus);
        QVERIFY(r.message && !r.message->isEmpty());
        // The completion runs before the toast appears, which leaves the caller time to react
        // first.
        QVERIFY(f.toasts.isEmpty());
        f.settle();
        QCOMPARE(f.toasts.size(), 1);
        QCOMPARE(f.toasts.first().text, QString("网络连接失败"));
        QVERIFY(f.toasts.first().afterCompletionMs >= 200);
        QVERIFY(NetFixture::signedIn());
    }

    void emptyEndpointFailsLikeNoNetwork() {
        NetFixture f;
        // The changed host need not be restored, as the next NetFixture sets its own.
        FNetworkTool::setBaseHost("");
        const FResult r = f.request("/api/Member/getuserinfo");
        QCOMPARE(r.status, FResponseStatus::failure);
        QVERIFY(!r.httpStatus);
        f.settle();
        QCOMPARE(f.toasts.size(), 1);
    }

    // A server that never answers: the call ends after 20 s of silence.
    void timesOutAfterTwentySeconds() {
        NetFixture f;
        f.backend.hang("/api/slow");
        QElapsedTimer t;
        t.start();
        // The 40 s given here must exceed the client's 20 s, because wait() also returns a failure
        // when it gives up by itself.
        const FResult r = f.request("/api/slow", HttpMethod::GET, {}, 40000);
        QCOMPARE(r.status, FResponseStatus::failure);
        QVERIFY(!r.httpStatus);
        // The lower bound leaves a second of tolerance for timers.
        QVERIFY2(t.elapsed() >= 19000, qPrintable(QString::number(t.elapsed())));
        f.settle();
        QCOMPARE(f.toasts.size(), 1);
    }

    void forcedSignOutLeavesOtherWindows() {
        NetFixture f;
        NetFixture::signIn();
        VQGlobalOptionManager &options = VQGlobalOptionManager::shared();
        options.openTranslateWindow();
        // QPointer turns null when the window is deleted, so the check below can accept a window
        // that was either deleted or merely hidden.
        QPointer<QWidget> floating = options.translateWindow();
        QWidget *settings = options.settingWindow();
        MainWindow *mainWindow = NetFixture::mainWindow();
        settings->show();
        // The wording differs slightly from the message in statusMapping, yet it must sign out as
        // well.
        f.backend.replyUnusual("/api/s", "账号在其他设备登录");
        QCOMPARE(f.request("/api/s").status, FResponseStatus::unusual);
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserDefaults::standard().contains("userInfo"));
        QVERIFY(!options.translateWindow());
        QVERIFY(!floating || !floating->isVisible());
        QVERIFY(settings->isVisible());
        QVERIFY(NetFixture::showsSignIn());
        // The sign-in page replaces the content of the same main window; no new window is made.
        QCOMPARE(NetFixture::mainWindow(), mainWindow);
        settings->close();
    }

    void logHoldsNoSecret() {
        NetFixture f;
        // The four secrets take different routes: the stored token, the reply's token, a query
        // item and a field of the request body.
        UserDefaults::standard().setValue("login_token", "TOKEN-SECRET-1");
        f.backend.replySuccess("/api/Member/NewLogin",
                               QJsonObject{{"token", "TOKEN-SECRET-2"}, {"mobile", "13800"}});
        StderrCapture capture;
        f.request("/api/Member/NewLogin?smsCode=CODE-SECRET-3", HttpMethod::POST,
                  {{"password", "PW-SECRET-4"}, {"account", "someone"}});
        const QByteArray log = capture.text();
        // These two harmless values, one from the request and one from the reply, prove that both
        // were logged; otherwise an empty log would pass.
        QVERIFY(log.contains("someone"));
        QVERIFY(log.contains("13800"));
        for (const char *secret : {"TOKEN-SECRET-1", "TOKEN-SECRET-2", "CODE-SECRET-3", "PW-SECRET-4"})
            QVERIFY2(!log.contains(secret), secret);
    }
};

VELQO_TEST(TestFNetworkTool)
#include "TestFNetworkTool.moc"
