/*
 * Drives sign-in from first start to home against a local fake backend and checks the requests
 * sent, the values stored and the page shown. Before each test, init clears the user defaults,
 * scripts the normal replies on a new FakeBackend and builds a new AppDelegate. A test then
 * changes the replies it cares about, calls launch and reaches LoginVC through the guide or
 * showLoginOrHome. Changed replies have to be set before launch, because the pages send requests
 * as they open. Pages switch and replies arrive through the event loop, so results are awaited
 * with waitUntil, while checks that nothing happened first drain the queue for a while.
 */
#include <QJsonArray>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "core/VersionModel.h"
#include "home/HomeVC.h"
#include "platform/config/AppConfig.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"
#include "onboarding/NewGuideVC.h"
#include "signin/GuideVC.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginMianView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/LoginVC.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/TipAlertView.h"
#include "uikit/WindowPlacement.h"

namespace {
// The captcha page: once the bridge function is there it posts the solved captcha.
const QByteArray kLoginCaptchaPage = R"(<html><body>captcha<script>
var timer = setInterval(function () {
  if (typeof window.sendMessageToNative === "function") {
    clearInterval(timer);
    window.sendMessageToNative({type: "success", data: {validate: "TICKET-7"}});
  }
}, 50);
</script></body></html>)";

// The id is a JSON number, while the stored profile is expected to hold the text "42", so the
// conversion is covered as well.
const QJsonObject kProfileWithMobile{
    {"id", 42}, {"account", "alice"}, {"nickName", "Alice"}, {"mobile", "13800000000"}};

} // namespace

class TestLoginVC : public QObject {
    Q_OBJECT

    FakeBackend *backend = nullptr;
    // Has to go before the backend its pages talk to; cleanup keeps that order.
    std::unique_ptr<AppDelegate> app;

    // Gives null while another page is shown, so it doubles as the test for being on the sign-in
    // page. The controller is looked up on each call because navigation replaces it.
    LoginVC *shownLogin() const { return qobject_cast<LoginVC *>(app->window()->contentViewController()); }
    bool onHome() const { return qobject_cast<HomeVC *>(app->window()->contentViewController()) != nullptr; }

    // Fills the two fields and presses the button as a user would. The click is delivered before
    // mouseClick returns, so callers can check the tip or the captcha view straight afterwards.
    void submitAs(LoginVC *login, const QString &account, const QString &password) {
        LoginPwdView *form = login->mianView()->pwdView;
        form->phoneText->textFiled->setText(account);
        form->pwdText->textFiled->setText(password);
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() {
        // No Secret Service in this run: the password is simply not remembered.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    }

    // The base host and the captcha address are set again for each test because each has its own
    // backend. This also restores the captcha address after the test that empties it.
    void init() {
        TestHelpers::resetUserDefaults();
        backend = new FakeBackend;
        FNetworkTool::setBaseHost(backend->baseUrl());
        qputenv("VELQO_CAPTCHA_URL", (backend->baseUrl() + "/captcha/").toUtf8());
        qputenv("VELQO_STATIC_BASE", "");
        backend->replyRaw("/captcha/", 200, kLoginCaptchaPage, "text/html");
        backend->replySuccess("/api/Member/GetNewCode", "");
        backend->replySuccess("/api/Member/NewLogin", QJsonObject{{"token", "tok-1"}});
        backend->replySuccess("/api/Member/getuserinfo", kProfileWithMobile);
        // Built last, when the defaults, the host and the replies are in place, so it can't pick
        // up anything from the previous test.
        app = std::make_unique<AppDelegate>();
    }

    // The window and its pages go first, then the backend they send to. The final drain lets work
    // still queued run out before the next init.
    void cleanup() {
        app.reset();
        delete backend;
        backend = nullptr;
        TestHelpers::drainMainQueue(50);
    }

    // From a fresh home: guide, sign-in page, captcha page posting success, home.
    void guideToHomeThroughTheCaptcha() {
        // Set only in the child process that guideToHomeUnderX starts. There the platform has to
        // be xcb, or the run would pass on another platform and prove nothing about X.
        const bool underX = qEnvironmentVariableIsSet("VELQO_SIGNIN_X_CHILD");
        if (underX)
            QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        app->launch();
        // Other test binaries draw on the same X server and read back pixels in its upper left
        // corner: this window keeps to the lower right.
        if (underX)
            app->window()->move(440, 400);
        // The very first start opens with the onboarding slides; skipping them leads on.
        auto *onboarding = qobject_cast<NewGuideVC *>(app->window()->contentViewController());
        // A failed QVERIFY leaves the test function, so the pointer is not used when it is null.
        QVERIFY(onboarding);
        onboarding->skipButtonAction();
        QVERIFY(qobject_cast<GuideVC *>(app->window()->contentViewController()));
        QTest::mouseClick(app->window()->contentViewController()->findChild<QPushButton *>("sureBtn"),
                          Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return shownLogin() != nullptr; }));
        LoginVC *login = shownLogin();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return backend->requestsTo("/api/Member/GetNewCode").size() == 1; }));
        // The value differs from run to run, so only its form is checked: 13 digits, a dot and
        // more digits. "1712345678901.25" would match, the same with 12 digits in front would not.
        const QString num = backend->requestsTo("/api/Member/GetNewCode").first().query.queryItemValue("num");
        QVERIFY2(QRegularExpression("^\\d{13}\\.\\d+$").match(num).hasMatch(), qPrintable(num));

        submitAs(login, "alice", "pw-123");
        // The click opens the captcha and does not sign in yet; NewLogin needs the ticket the
        // captcha page posts.
        QVERIFY(login->captchaView());
        QCOMPARE(login->captchaView()->size(), QSize(330, 240));
        // This wait spans loading the web page, its 50 ms polling for the bridge function,
        // NewLogin and the profile request, hence the long limit of 30 s.
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 30000));

        const auto logins = backend->requestsTo("/api/Member/NewLogin");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().method, QString("POST"));
        // The whole object is compared, so an extra key fails as much as a missing one. "TICKET-7"
        // exists only in the captcha page, which shows that the ticket travelled from there into
        // the request.
        QCOMPARE(logins.first().json(), (QJsonObject{{"type", 11},
                                                     {"account", "alice"},
                                                     {"password", "pw-123"},
                                                     {"osRegister", "mac-official"},
                                                     {"validate", "TICKET-7"}}));
        // The token from the NewLogin reply must already be in use for the profile request that
        // follows it.
        QCOMPARE(backend->requestsTo("/api/Member/getuserinfo").first().header("Authorization"),
                 QString("Bearer tok-1"));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("tok-1"));
        // With no stored profile, value_or gives an empty model and the comparison fails with a
        // readable message, where reading an empty optional would be undefined.
        QCOMPARE(UserBaseModel::stored().value_or(UserBaseModel{}).userId, QString("42"));
        QCOMPARE(UserDefaults::standard().string("login_user"), QString("alice"));
        // With no password store reachable, the password must not end up in the plain user
        // defaults instead.
        QVERIFY(!UserDefaults::standard().contains("login_pwd"));
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        QCOMPARE(app->window()->backgroundColor(), QColor(Qt::white));
    }

    // The same road on the test run's X server, in a process of its own with a fresh home.
    void guideToHomeUnderX() {
        // Skipped in the child too, so a child can never start another one.
        const QByteArray display = qgetenv("VELQO_TEST_DISPLAY");
        if (display.isEmpty() || qEnvironmentVariableIsSet("VELQO_SIGNIN_X_CHILD"))
            QSKIP("needs the test run's X server (scripts/test starts one)");
        // Qt picks its platform plugin once, when the application object is created, so running
        // under xcb takes a new process.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromUtf8(display));
        env.remove("WAYLAND_DISPLAY");
        env.insert("VELQO_SIGNIN_X_CHILD", "1");
        child.setProcessEnvironment(env);
        // Both output streams go into one, so a failure message shows all the child printed.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"TestLoginVC", "guideToHomeThroughTheCaptcha"});
        // Leaves room above the child's own 30 s wait, so that a stuck sign-in is normally
        // reported by the child with its own message.
        QVERIFY(child.waitForFinished(50000));
        const QString out = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 0, qPrintable(out));
        // Exit code 0 is not enough, since a skipped test gives it as well; the PASS line proves
        // that the function ran to its end.
        QVERIFY2(out.contains("PASS   : TestLoginVC::guideToHomeThroughTheCaptcha()"), qPrintable(out));
    }

    // Agreeing with a stored user goes home; each agreement link has one window, 500 × 800.
    void guideWithAStoredUser() {
        // Stored before launch, which then opens with the guide and not with the onboarding
        // slides.
        UserBaseModel p;
        p.userId = "7";
        UserBaseModel::store(p);
        app->launch();
        auto *guide = qobject_cast<GuideVC *>(app->window()->contentViewController());
        QVERIFY(guide);
        // The day is noted by launch itself, before the user has agreed to anything.
        QCOMPARE(UserDefaults::standard().string("toDayTime"), QDate::currentDate().toString("yyyy-MM-dd"));
        guide->action();
        // The second call has to bring back the same window, so the pointers are compared.
        QWidget *first = guide->xieyiWindow();
        guide->action();
        QCOMPARE(guide->xieyiWindow(), first);
        // 500 × 800 where the screen has room, and wholly on the screen, over the guide.
        const QRect area = first->screen()->availableGeometry();
        QCOMPARE(first->width(), 500);
        // Where the screen's free height less the title bar allowance is below 800, that smaller
        // height is expected; otherwise it is 800. The width has no such limit.
        QCOMPARE(first->height(), std::min(800, area.height() - WindowPlacement::kTitleBarAllowance));
        QVERIFY2(area.contains(first->frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(first->x())
                                .arg(first->y())
                                .arg(first->width())
                                .arg(first->height())));
        delete first;
        guide->sureBtnAction();
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }));
        // A delayed page switch left over from launch or the guide would show up within these 700
        // ms and replace home.
        TestHelpers::drainMainQueue(700);
        QVERIFY(onHome());
        QVERIFY(app->window()->isVisible());
    }

    void emptyFieldsAreTippedInOrderWithoutCaptcha() {
        app->launch();
        // Goes past the onboarding slides; with no stored user it lands on the sign-in page.
        app->showLoginOrHome();
        LoginVC *login = shownLogin();
        QVERIFY(login);
        // Both fields are empty but only the account is tipped, which shows that it is checked
        // first. With "alice" filled in, the next press gets to the password.
        submitAs(login, "", "");
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入账号"));
        submitAs(login, "alice", "");
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入密码"));
        QVERIFY(!login->captchaView());
        // A request sent by mistake would reach the backend only once the event loop runs, so it
        // gets 200 ms before the check.
        TestHelpers::drainMainQueue(200);
        QVERIFY(backend->requestsTo("/api/Member/NewLogin").isEmpty());
    }

    // Without a captcha page for this deployment the user is told so, and nothing is laid
    // over the page: it stays usable.
    void withoutACaptchaPageTheUserIsTold() {
        // Replaces the address init has set and has to come before the sign-in page is used.
        qputenv("VELQO_CAPTCHA_URL", "");
        app->launch();
        app->showLoginOrHome();
        LoginVC *login = shownLogin();
        QVERIFY(login);
        submitAs(login, "alice", "pw-123");
        QCOMPARE(TestHelpers::alertTipText(), QString("安全验证页面未配置，暂时无法完成验证，请联系客服"));
        QVERIFY(!login->captchaView());
        // The web view must not exist at all; a hidden one would fail here too.
        QVERIFY(!login->findChild<WebShell *>());
        TestHelpers::hideAlertTip();
        // Nothing dims the page: what lies under the form's fields is the form itself.
        LoginPwdView *form = login->mianView()->pwdView;
        // childAt returns the topmost visible widget at a point. An overlay on the page would be
        // returned in place of the field, and it does not lie inside the form.
        const QPoint field = form->phoneText->textFiled->mapTo(login, QPoint(5, 5));
        QVERIFY(form->isAncestorOf(login->childAt(field)));
        QVERIFY(backend->requestsTo("/api/Member/NewLogin").isEmpty());
    }

    // After NewLogin: no token, or no profile, is a failed sign-in with a message.
    void completionFailures_data() {
        QTest::addColumn<QJsonValue>("loginResult");
        QTest::addColumn<QString>("profile"); // "" = the profile is not asked for
        QTest::newRow("empty token") << QJsonValue(QJsonObject{{"token", ""}}) << "";
        QTest::newRow("missing token") << QJsonValue(QJsonObject{}) << "";
        QTest::newRow("profile unusual") << QJsonValue(QJsonObject{{"token", "tok-2"}}) << "unusual";
        QTest::newRow("profile without id") << QJsonValue(QJsonObject{{"token", "tok-2"}}) << "no id";
    }
    void completionFailures() {
        QFETCH(QJsonValue, loginResult);
        QFETCH(QString, profile);
        const bool profileFails = !profile.isEmpty();
        backend->replySuccess("/api/Member/NewLogin", loginResult);
        // The token rows leave the good profile reply from init in place, so their failure can
        // come from the token alone.
        if (profile == "unusual")
            backend->replyUnusual("/api/Member/getuserinfo", "用户不存在");
        else if (profile == "no id")
            backend->replySuccess("/api/Member/getuserinfo", QJsonObject{{"nickName", "Nobody"}});
        app->launch();
        app->showLoginOrHome();
        LoginVC *login = shownLogin();
        login->mianView()->pwdView->phoneText->textFiled->setText("bob");
        login->mianView()->pwdView->pwdText->textFiled->setText("pw");
        // Called directly with a made-up ticket, which leaves out the captcha page and its loading
        // time.
        login->loginWithPassword("T");
        QVERIFY(TestHelpers::waitUntil([&] { return TestHelpers::alertTipText() == "登录失败，请稍后重试"; }));
        // Gives a late store or page switch the time to show before the checks below.
        TestHelpers::drainMainQueue(100);
        // The same page object has to remain, not a new sign-in page that would have lost what was
        // typed.
        QCOMPARE(shownLogin(), login);
        // Holds for the "tok-2" rows as well: a token that arrived must not stay behind when the
        // profile fails.
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
        // Without a token the profile is not requested at all; with "tok-2" it is requested once
        // and then fails.
        QCOMPARE(backend->requestsTo("/api/Member/getuserinfo").size(), profileFails ? 1 : 0);
    }

    // Entries count by type, not by their total. The first row has four entries but two of type 2,
    // so nothing is applied; the second has three, and the first of them, "help@x", becomes the
    // mail address.
    void supportContactsNeedThreeTypeTwoEntries_data() {
        QTest::addColumn<QJsonArray>("entries");
        QTest::addColumn<bool>("applied");
        auto e = [](int type, const QString &v) { return QJsonObject{{"type", type}, {"value", v}}; };
        QTest::newRow("two of type 2") << QJsonArray{e(2, "a@x"), e(1, "x"), e(2, "b"), e(3, "c")} << false;
        QTest::newRow("three of type 2")
            << QJsonArray{e(1, "x"), e(2, "help@x"), e(2, "b"), e(2, "qr")} << true;
    }
    void supportContactsNeedThreeTypeTwoEntries() {
        QFETCH(QJsonArray, entries);
        QFETCH(bool, applied);
        backend->replySuccess("/api/LinkUs", entries);
        app->launch();
        app->showLoginOrHome();
        LoginVC *login = shownLogin();
        QVERIFY(TestHelpers::waitUntil([&] { return backend->requestsTo("/api/LinkUs").size() == 1; }));
        // The wait above ends when the request arrives at the backend; the reply still needs time
        // to reach the label.
        TestHelpers::drainMainQueue(200);
        const QString line = login->mianView()->leftView->tip8Lab->text();
        QCOMPARE(line, applied ? QString("邮箱： help@x") : QString("邮箱： ") + AppConfig::supportEmail());
    }

    // The alert follows the dot-segment comparison (the running version is the project's).
    void updateAlertGate_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("shown");
        // Compared with 1.1.5, the first segment decides, 2 over 1. With the dots removed it would
        // be 20 against 115 and look older.
        QTest::newRow("newer by segments, not by digits") << "2.0" << true << true;
        // The last segments compare as numbers, 10 over 5; as text "10" would sort before "5".
        QTest::newRow("newer patch") << "1.1.10" << true << true;
        QTest::newRow("newer but disabled") << "9.0.0" << false << false;
        QTest::newRow("same") << QString(VELQO_VERSION) << true << false;
        // The second segment decides, 0 under 1, so the 99 after it no longer counts.
        QTest::newRow("older") << "1.0.99" << true << false;
        // Its leading numbers are higher than 1.1.5, but text that is not purely a version brings
        // no alert.
        QTest::newRow("not a version") << "1.2.0-beta" << true << false;
    }
    void updateAlertGate() {
        QFETCH(QString, server);
        QFETCH(bool, enable);
        QFETCH(bool, shown);
        // The rows are chosen around 1.1.5. When the project's version changes, the test stops
        // here and the rows have to be chosen anew.
        QCOMPARE(VersionModel::runningVersion(), QString("1.1.5"));
        backend->replySuccess("/api/sysversion/getversion", QJsonObject{{"version", server},
                                                                        {"enable", enable},
                                                                        {"content", "新版本"},
                                                                        {"package", "http://127.0.0.1/pkg"},
                                                                        {"isForce", false}});
        app->launch();
        app->showLoginOrHome();
        LoginVC *login = shownLogin();
        QVERIFY(TestHelpers::waitUntil(
            [&] { return backend->requestsTo("/api/sysversion/getversion").size() == 1; }));
        TestHelpers::drainMainQueue(200);
        // The view may not exist when there was nothing to show, so null counts as not shown.
        QCOMPARE(login->versionView() != nullptr && login->versionView()->isVisible(), shown);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output has to be included below it or the
// link fails.
VELQO_TEST(TestLoginVC)
#include "TestLoginVC.moc"
