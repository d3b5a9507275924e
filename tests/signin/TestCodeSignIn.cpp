/*
 * Tests sign-in by phone or e-mail code and password recovery, from the bare rules up to whole
 * journeys through the app window. Rule tests and single widgets run on their own. Page tests
 * launch the app, open a page through openCodePage or openRecovery, fill the form, press its
 * buttons and wait for the result to show. A local fake backend supplies the replies and records
 * the requests, so a test can compare what was sent with what the app then stored and displayed.
 * Because init builds the backend before the app and cleanup takes them down in reverse, the app
 * has a server for its whole life.
 */
#include <algorithm>

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/AppDelegate.h"
#include "core/AreaCodes.h"
#include "core/FNetworkTool.h"
#include "core/RememberedAccount.h"
#include "core/UserBaseModel.h"
#include "uikit/HomeTipNoView.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "SignInTestData.h"
#include "signin/CodeSignInRules.h"
#include "signin/EmailLoginVC.h"
#include "signin/ForgetPwdVC.h"
#include "signin/ForgetPwdView.h"
#include "signin/LoginButtonView.h"
#include "signin/LoginCodeView.h"
#include "signin/LoginMianView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/LoginVC.h"
#include "signin/PhoneLoginVC.h"
#include "signin/PhoneMainVeiw.h"
#include "signin/SendCodeCountdown.h"
#include "support/FakeBackend.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ImageView.h"
#include "uikit/TipAlertView.h"

namespace {
// The page checks every 50 ms until the app has put sendMessageToNative into it, since the script
// may run before that function exists. Clearing the timer before sending means the message goes
// out once. TICKET-9 is the value the phone and e-mail journeys later look for in the validate
// parameter of the code request.
const QByteArray kCaptchaPage = R"(<html><body>captcha<script>
var timer = setInterval(function () {
  if (typeof window.sendMessageToNative === "function") {
    clearInterval(timer);
    window.sendMessageToNative({type: "success", data: {validate: "TICKET-9"}});
  }
}, 50);
</script></body></html>)";



} // namespace

// Qt Test runs init and cleanup around each test function and, for functions with a _data partner,
// around each row. No row therefore sees the pages, recorded requests or replaced replies of the
// row before it.
class TestCodeSignIn : public QObject {
    Q_OBJECT

    FakeBackend *backend = nullptr;
    // Owned here, but cleanup resets it explicitly, because it has to go before the backend does.
    std::unique_ptr<AppDelegate> app;

    // Looks the page up again on each call. The journeys replace the window's content, so a wait
    // has to poll through this function and not through a pointer taken earlier.
    QWidget *content() const { return app->window()->contentViewController(); }
    bool onHome() const { return qobject_cast<HomeVC *>(content()) != nullptr; }

    // Opens the phone (0) or e-mail (1) page from the password sign-in page.
    CodeLoginPage *openCodePage(int entry) {
        // Gives null if the app did not start on LoginVC, if the window did not become titled, or
        // if no code page appeared in time. Callers have to check the result with QVERIFY before
        // using it.
        app->launch();
        app->showLoginOrHome();
        auto *login = qobject_cast<LoginVC *>(content());
        if (!login)
            return nullptr;
        login->mianView()->didSelectItem(entry);
        // Checked straight after the selection, with no wait, so the window style has to change
        // inside didSelectItem. The page itself may arrive later and is polled for.
        if (app->window()->styleMask() != int(MainWindow::titled))
            return nullptr;
        if (!TestHelpers::waitUntil([&] { return qobject_cast<CodeLoginPage *>(content()) != nullptr; }))
            return nullptr;
        return qobject_cast<CodeLoginPage *>(content());
    }

    // Entry 2 leads to recovery. The result of the wait is not looked at: after a timeout the
    // final cast gives null, which the callers check for.
    ForgetPwdVC *openRecovery() {
        app->launch();
        app->showLoginOrHome();
        auto *login = qobject_cast<LoginVC *>(content());
        if (!login)
            return nullptr;
        login->mianView()->didSelectItem(2);
        TestHelpers::waitUntil([&] { return qobject_cast<ForgetPwdVC *>(content()) != nullptr; });
        return qobject_cast<ForgetPwdVC *>(content());
    }

private Q_SLOTS:
    void initTestCase() {
        // No Secret Service in this run: passwords are not remembered.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    }

    // The order matters: the backend must exist before its address can be handed out, and the app
    // is built last, when the stored defaults are cleared and the addresses and replies are in
    // place.
    void init() {
        TestHelpers::resetUserDefaults();
        TestHelpers::hideAlertTip();
        backend = new FakeBackend;
        FNetworkTool::setBaseHost(backend->baseUrl());
        qputenv("VELQO_CAPTCHA_URL", (backend->baseUrl() + "/captcha/").toUtf8());
        qputenv("VELQO_STATIC_BASE", "");
        backend->replyRaw("/captcha/", 200, kCaptchaPage, "text/html");
        backend->replySuccess("/api/Member/GetNewCode", "");
        // These replies describe a journey in which everything succeeds. A test of a failure
        // replaces the one reply it cares about before it opens the page, and the next init starts
        // again from this set.
        backend->replySuccess("/api/Member/sendcode");
        backend->replySuccess("/api/Member/SendEmail");
        backend->replySuccess("/api/Member/NewLogin", QJsonObject{{"token", "tok-c"}});
        backend->replySuccess("/api/Member/getuserinfo", kAliceProfile);
        backend->replySuccess("/api/Member/forgetpassword");
        app = std::make_unique<AppDelegate>();
    }

    // The app is destroyed while the server it talks to still exists. The queue is drained last,
    // so that work left over from this test does not run in the middle of the next one.
    void cleanup() {
        TestHelpers::hideAlertTip();
        app.reset();
        delete backend;
        backend = nullptr;
        TestHelpers::drainMainQueue(50);
    }

    // ---- rules ----

    void signInChecks_data() {
        // The rows fix the order of the checks: with only a code typed, the tip is still the one
        // about the account. The account tip is passed in because the phone and e-mail pages word
        // it differently while sharing one rule.
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("accountTip");
        QTest::addColumn<QString>("tip"); // "" = passes
        QTest::newRow("phone: both empty") << "" << "" << "请输入手机号" << "请输入手机号";
        QTest::newRow("phone: code empty") << "138" << "" << "请输入手机号" << "请输入验证码";
        QTest::newRow("email: both empty") << "" << "" << "请输入邮箱" << "请输入邮箱";
        QTest::newRow("email: only code") << "" << "1234" << "请输入邮箱" << "请输入邮箱";
        // Nothing is trimmed: a single space in both fields is enough to pass.
        QTest::newRow("a blank counts as text") << " " << " " << "请输入手机号" << "";
        QTest::newRow("no format rule") << "not-an-email" << "x" << "请输入邮箱" << "";
    }
    void signInChecks() {
        QFETCH(QString, account);
        QFETCH(QString, code);
        QFETCH(QString, accountTip);
        QFETCH(QString, tip);
        // value_or turns "no tip" into an empty string, so rows that pass can be compared in the
        // same way as rows that fail.
        QCOMPARE(CodeSignInRules::signInTip(account, code, accountTip).value_or(QString()), tip);
        // Sending a code depends on the account alone. The row with "138" and no code is refused
        // for signing in, yet gives no tip here.
        QCOMPARE(CodeSignInRules::sendCodeTip(account, accountTip).value_or(QString()),
                 account.isEmpty() ? accountTip : QString());
    }

    void resetChecks_data() {
        // Empty fields are reported before a mismatch. In the "password empty" row the two
        // passwords also differ, "" against "pw", but the tip is the one for the empty password.
        QTest::addColumn<QStringList>("fields"); // mobile, code, password, confirmation
        QTest::addColumn<QString>("tip");
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << "请输入手机号";
        QTest::newRow("code empty") << QStringList{"138", "", "pw", "pw"} << "请输入验证码";
        QTest::newRow("password empty") << QStringList{"138", "1", "", "pw"} << "请输入6-12位的数字字母组合";
        QTest::newRow("confirmation empty") << QStringList{"138", "1", "pw", ""} << "请输入确认密码";
        // The passwords are compared exactly, so "pw" and "pw " do not match.
        QTest::newRow("trailing blank differs") << QStringList{"138", "1", "pw", "pw "} << "两次密码不一致";
        QTest::newRow("one character passes") << QStringList{"138", "1", "a", "a"} << "";
    }
    void resetChecks() {
        QFETCH(QStringList, fields);
        QFETCH(QString, tip);
        QCOMPARE(CodeSignInRules::resetTip(fields[0], fields[1], fields[2], fields[3]).value_or(QString()), tip);
    }

    // Only a decoded success with a 2xx status counts.
    void successNeeds2xx_data() {
        // The rows sit on both sides of the range: 299 still counts and 302 does not, even though
        // both bodies decoded as a success. The "200 unusual" row shows the reverse, a good status
        // that cannot rescue a refused body.
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("decodedSuccess");
        QTest::addColumn<bool>("counts");
        QTest::newRow("200") << 200 << true << true;
        QTest::newRow("204") << 204 << true << true;
        QTest::newRow("299") << 299 << true << true;
        QTest::newRow("302") << 302 << true << false;
        QTest::newRow("404") << 404 << true << false;
        QTest::newRow("500") << 500 << true << false;
        QTest::newRow("200 unusual") << 200 << false << false;
        QTest::newRow("no status") << 0 << true << false;
    }
    void successNeeds2xx() {
        QFETCH(int, status);
        QFETCH(bool, decodedSuccess);
        QFETCH(bool, counts);
        FResult r;
        r.status = decodedSuccess ? FResponseStatus::success : FResponseStatus::unusual;
        // For the row with 0 the field is left untouched, which stands for a reply that never had
        // an HTTP status. Such a result must not count as a success.
        if (status)
            r.httpStatus = status;
        QCOMPARE(CodeSignInRules::succeeded(r), counts);
    }

    void countdownTitles_data() {
        // The argument is the number of seconds left. At 1 the title is already the one for
        // sending again, so "1s" is never shown.
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("title");
        QTest::newRow("first tick") << 59 << "59s";
        QTest::newRow("ten") << 10 << "10s";
        QTest::newRow("last shown") << 2 << "2s";
        QTest::newRow("end") << 1 << "发送";
    }
    void countdownTitles() {
        QFETCH(int, left);
        QFETCH(QString, title);
        QCOMPARE(CodeSignInRules::countdownTitle(left), title);
    }

    // The clock on a real button, tick by tick: 59s at once, 2s after 57 more ticks, then an
    // enabled "发送"; a start while it runs changes nothing; a later start counts from 59s again.
    void countdownOnAButton() {
        // The button is declared before the clock and is therefore destroyed after it, so the
        // clock never outlives the button it writes to.
        QPushButton button("获取验证码");
        SendCodeCountdown clock(&button, nullptr);
        clock.start();
        QVERIFY(clock.isRunning());
        QCOMPARE(clock.timeTimer()->interval(), 1000);
        QCOMPARE(button.text(), QString("59s"));
        QVERIFY(!button.isEnabled());
        // The ticks are called by hand, so the test needs neither an event loop nor a real minute.
        // Twenty ticks take the title from 59s to 39s.
        for (int i = 0; i < 20; ++i)
            clock.toCutTime();
        QCOMPARE(button.text(), QString("39s"));
        clock.start();
        QCOMPARE(button.text(), QString("39s"));
        QStringList seen;
        // From 39s, 37 ticks show 38s down to 2s and the 38th shows "发送" and ends the run. That
        // gives 38 titles, with "2s" next to last.
        while (clock.isRunning()) {
            clock.toCutTime();
            seen << button.text();
        }
        QCOMPARE(seen.size(), 38);
        QCOMPARE(seen.at(seen.size() - 2), QString("2s"));
        QVERIFY(!seen.contains("1s"));
        QCOMPARE(button.text(), QString("发送"));
        QVERIFY(button.isEnabled());
        clock.start();
        QCOMPARE(button.text(), QString("59s"));
        // stop only halts the clock. The title stays at "59s", so whoever stops it early must not
        // expect the button to be reset.
        clock.stop();
        QVERIFY(!clock.isRunning());
        QCOMPARE(button.text(), QString("59s"));
    }

    // ---- forms ----

    void codeFormViews() {
        PhoneMainVeiw phone;
        QCOMPARE(phone.countryBtn->selectBtn->count(), 59);
        // Entry 20 of the area list is preselected, and the label beside the number shows its
        // dialling code, +86.
        QCOMPARE(phone.countryBtn->selectBtn->currentText(), areaCodeTitles().at(20));
        QCOMPARE(phone.codeLab->text(), QString("+86"));
        QCOMPARE(phone.phoneText->textFiled->placeholderText(), QString("请输入手机号码"));
        QCOMPARE(phone.codeBtn->text(), QString("获取验证码"));
        QList<int> codes;
        // A press before a callback is set must do nothing, in particular not call an empty
        // std::function, which would throw.
        phone.codeBtn->click(); // no callback: nothing
        phone.didSelectItem = [&](int c) { codes << c; };
        for (QPushButton *b : {phone.codeBtn, phone.cancleBtn, phone.loginBtn})
            QTest::mouseClick(b, Qt::LeftButton);
        // The form reports a press as a number: 1 sends a code, 2 goes back, 3 signs in.
        // codeSignInFailures passes the same 3 to handleMainViewAction.
        QCOMPARE(codes, (QList<int>{1, 2, 3}));

        EmailMainView email;
        // The e-mail form has no country row and leaves both pointers null, so code that handles
        // either form must test them before use.
        QVERIFY(!email.countryBtn && !email.codeLab);
        QCOMPARE(email.titleLab->text(), QString("邮箱验证登录"));
        QCOMPARE(email.phoneText->textFiled->placeholderText(), QString("请输入电子邮件"));

        // The compact form numbers its controls differently: its code button has tag 3 and its
        // sign-in button tag 4, while the page form reports 1 and 3 for those presses. The two
        // sets of numbers cannot be swapped.
        LoginCodeView compact;
        QCOMPARE(LoginCodeView::tag(compact.codeBtn), 3);
        QCOMPARE(LoginCodeView::tag(compact.loginBtn), 4);
        QCOMPARE(LoginCodeView::tag(compact.emailLab), 6);
        QCOMPARE(compact.codeBtn->text(), QString("发送验证码"));
    }

    // 返回 always works: its title reads clearly on its light grey (dark on grey), not in the
    // white of a button that cannot be used yet.
    void backButtonReads() {
        PhoneMainVeiw phone;
        phone.resize(500, 500);
        phone.show();
        QVERIFY(QTest::qWaitForWindowExposed(&phone));
        QPushButton *back = phone.cancleBtn;
        QCOMPARE(back->text(), QStringLiteral("返回"));
        // On the page, as drawn there: the button's grey is translucent.
        const QImage shot = phone.grab(back->geometry()).toImage();
        // Two pixels below the top edge, in the middle column, the sample lies above the title and
        // gives the button's own background as it blends with the page.
        const QColor ground = shot.pixelColor(shot.width() / 2, 2);
        int darkest = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                darkest = std::min(darkest, shot.pixelColor(x, y).lightness());
        // The darkest pixel stands for the ink. A background lightness of 220 with ink at 60
        // differs by 160 and passes; white lettering would leave no pixel much darker than the
        // background, so the difference would stay far below 120.
        QVERIFY2(ground.lightness() - darkest > 120,
                 qPrintable(QStringLiteral("ground %1, darkest ink %2").arg(ground.name()).arg(darkest)));
    }

    // The send-code button shows its whole title, whichever it reads, on both code pages, and
    // stays clear of the code field.
    void sendCodeTitleReadsWhole_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("title");
        QTest::newRow("phone, first") << 0 << "获取验证码";
        QTest::newRow("phone, counting") << 0 << "59s";
        QTest::newRow("phone, again") << 0 << "发送";
        QTest::newRow("e-mail, first") << 1 << "获取验证码";
    }
    void sendCodeTitleReadsWhole() {
        QFETCH(int, entry);
        QFETCH(QString, title);
        CodeLoginPage *page = openCodePage(entry);
        QVERIFY(page);
        QPushButton *button = page->form()->codeBtn;
        // The title is set directly, so each wording can be measured without a captcha or a
        // running countdown.
        button->setText(title);
        QVERIFY(QTest::qWaitForWindowExposed(button->window()));
        // Pixels with a lightness under 90 count as ink, and the rectangle around them is the part
        // of the title that was really drawn.
        const QRect text = TestHelpers::inkRect(TestHelpers::shownArea(button),
                                                [](const QColor &c) { return c.lightness() < 90; });
        const int advance = button->fontMetrics().horizontalAdvance(title);
        // On a button 100 wide with a title 75 wide, the ink must start at column 3 or later, end
        // at column 96 or earlier and span at least 71. A clipped title would touch a margin or
        // come out too narrow; the 4 pixels of slack cover the blank space at the sides of the
        // glyphs.
        QVERIFY2(text.left() >= 3 && text.right() <= button->width() - 4 && text.width() >= advance - 4,
                 qPrintable(QString("\"%1\" (%2 wide) drawn from %3 to %4 on a button %5 wide")
                                .arg(title).arg(advance).arg(text.left()).arg(text.right()).arg(button->width())));
        // geometry() is relative to the parent, so this comparison holds only while the field and
        // the button share one.
        QVERIFY(page->form()->codeText->geometry().right() < button->geometry().left());
    }

    // Each password row shows and masks on its own; the typed text survives the toggles.
    void recoveryFormEyes() {
        // Each password row consists of two fields, one of which is shown at a time: pwdText
        // (masked) and pwd1Text (readable) for the password, pwdAText and pwdA1Text for the
        // confirmation. didTap(0) swaps the first pair and didTap(1) the second.
        ForgetPwdView form;
        QCOMPARE(form.codeBtn->text(), QString("重新获取"));
        QCOMPARE(form.countryBtn->selectBtn->currentText(), areaCodeTitles().at(20));
        form.pwdText->textFiled->setText("abc");
        form.didTap(0);
        QVERIFY(form.isPwdSee && !form.isPwdSee1);
        QCOMPARE(form.seeImg->imageName(), QString("login_zy"));
        QCOMPARE(form.see1Img->imageName(), QString("login_by"));
        QVERIFY(form.pwdText->isHidden() && !form.pwd1Text->isHidden());
        // Typing goes on in the readable field, so password() has to give "abcd" and not the "abc"
        // entered before the toggle.
        form.pwd1Text->textFiled->setText("abcd");
        QCOMPARE(form.password(), QString("abcd"));
        form.pwdAText->textFiled->setText("masked");
        QCOMPARE(form.confirmation(), QString("masked"));
        // Toggling back carries the newer text into the masked field; without that copy the last
        // edit would be lost.
        form.didTap(0);
        QCOMPARE(form.pwdText->textFiled->text(), QString("abcd"));
        QVERIFY(!form.isPwdSee);
        // The confirmation was typed while masked and has to turn up in the readable field of its
        // own row, with the password row left masked.
        form.didTap(1);
        QVERIFY(form.isPwdSee1 && !form.isPwdSee);
        QCOMPARE(form.pwdA1Text->textFiled->text(), QString("masked"));
    }

    // ---- pages ----

    // The password page's phone entry: titled window, the phone page; the send button is tipped
    // while the number is empty; the captcha, the code, the countdown, then home with the token
    // and the profile stored on a black window. Neither the code nor the ticket reach the log.
    void phoneRoadToHome() {
        // Created first, so that whatever is logged from opening the page to reaching home is
        // captured and can be searched at the end.
        StderrCapture log;
        // phoneRoadUnderX sets this variable for its child process. Checking the platform name
        // proves that the child really runs on X and did not fall back to another platform.
        const bool underX = qEnvironmentVariableIsSet("VELQO_SIGNIN_X_CHILD");
        if (underX)
            QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
        CodeLoginPage *page = openCodePage(0);
        QVERIFY(page);
        // Other test binaries read pixels in the upper left corner of the shared X server.
        if (underX)
            app->window()->move(440, 400);
        auto *phone = qobject_cast<PhoneLoginVC *>(page);
        QVERIFY(phone);
        PhoneMainVeiw *form = phone->mianView();
        QCOMPARE(form->codeLab->text(), QString("+86"));

        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入手机号"));
        // The empty number is caught before the captcha opens, so the user does not solve one for
        // nothing.
        QVERIFY(!page->captchaView());
        TestHelpers::hideAlertTip();

        // The label shows "+1", while the request further down carries the country as "1", without
        // the plus sign.
        form->countryBtn->selectBtn->setCurrentIndex(1);
        QCOMPARE(form->codeLab->text(), QString("+1"));
        form->phoneText->textFiled->setText("2025550100");
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        QVERIFY(page->captchaView());
        QCOMPARE(page->captchaView()->size(), QSize(330, 240));
        // The countdown starts only after the captcha page has loaded and sent its ticket and the
        // code request has succeeded. Its start is thus the sign that the whole chain worked, and
        // the wait is long because a web page has to load.
        QVERIFY(TestHelpers::waitUntil([&] { return page->countdown()->isRunning(); }, 30000));
        const auto sent = backend->requestsTo("/api/Member/sendcode");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().query.queryItemValue("country"), QString("1"));
        QCOMPARE(sent.first().query.queryItemValue("mobile"), QString("2025550100"));
        QCOMPARE(sent.first().query.queryItemValue("validate"), QString("TICKET-9"));
        QCOMPARE(form->codeBtn->text(), QString("59s"));
        QVERIFY(!form->codeBtn->isEnabled());

        // The grab shows the form: white card, green sign-in button.
        const QImage shot = page->grab().toImage();
        const QPoint green = form->loginBtn->mapTo(page, form->loginBtn->rect().center());
        // A grab is measured in device pixels and mapTo in logical ones, hence the factor: on a
        // display with ratio 2, point (100, 50) is pixel (200, 100).
        const QColor c = shot.pixelColor(green * shot.devicePixelRatio());
        // Each channel may differ by up to 11 from 121, 213, 140, so a red value from 110 to 132
        // is accepted.
        QVERIFY2(qAbs(c.red() - 121) < 12 && qAbs(c.green() - 213) < 12 && qAbs(c.blue() - 140) < 12,
                 qPrintable(c.name()));

        form->codeText->textFiled->setText("654321");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 60000));
        const auto logins = backend->requestsTo("/api/Member/NewLogin");
        QCOMPARE(logins.size(), 1);
        // The whole body is compared, so an extra or absent key fails too. The phone road sends
        // the code under two keys, verificationCode and code, together with the country; the
        // e-mail road sends neither verificationCode nor country.
        QCOMPARE(logins.first().json(), (QJsonObject{{"type", 1},
                                                     {"country", "1"},
                                                     {"account", "2025550100"},
                                                     {"verificationCode", "654321"},
                                                     {"code", "654321"},
                                                     {"osRegister", "mac-official"}}));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("tok-c"));
        QCOMPARE(UserBaseModel::stored().value_or(UserBaseModel{}).userId, QString("42"));
        // Signing in with a code must not leave a remembered account behind.
        QVERIFY(!UserDefaults::standard().contains("login_user"));
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        const QByteArray out = log.text();
        QVERIFY(!out.contains("654321"));
    }

    // The same road on the test run's X server, in a process of its own with a fresh home.
    void phoneRoadUnderX() {
        const QByteArray display = qgetenv("VELQO_TEST_DISPLAY");
        // The second condition stops the child from starting a child of its own, should it ever be
        // told to run this test.
        if (display.isEmpty() || qEnvironmentVariableIsSet("VELQO_SIGNIN_X_CHILD"))
            QSKIP("needs the test run's X server (scripts/test starts one)");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromUtf8(display));
        env.remove("WAYLAND_DISPLAY");
        env.insert("VELQO_SIGNIN_X_CHILD", "1");
        child.setProcessEnvironment(env);
        // With both channels merged, the output printed on a failure holds the child's test report
        // as well as its error messages.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The child is this same test program, told to run one function of this class.
        child.start(QCoreApplication::applicationFilePath(), {"TestCodeSignIn", "phoneRoadToHome"});
        QVERIFY(child.waitForFinished(50000));
        const QString out = QString::fromUtf8(child.readAll());
        QVERIFY2(child.exitCode() == 0, qPrintable(out));
        // An exit code of 0 is not enough, since a skipped test also ends with 0. The PASS line
        // proves that the function ran to its end.
        QVERIFY2(out.contains("PASS   : TestCodeSignIn::phoneRoadToHome()"), qPrintable(out));
    }

    // The e-mail road takes any text as the address and signs in with type 10.
    void emailRoadToHome() {
        CodeLoginPage *page = openCodePage(1);
        auto *email = qobject_cast<EmailLoginVC *>(page);
        QVERIFY(email);
        EmailMainView *form = email->mianView();
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入邮箱"));
        // isStartRigster marks a sign-in under way. A press that ends in a tip must leave it
        // unset, or the page would look busy with no request out.
        QVERIFY(!page->isStartRigster);
        TestHelpers::hideAlertTip();
        form->phoneText->textFiled->setText("no address at all");
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return page->countdown()->isRunning(); }, 30000));
        const auto sent = backend->requestsTo("/api/Member/SendEmail");
        QCOMPARE(sent.size(), 1);
        // The spaces in the text have to survive the trip through the query string.
        QCOMPARE(sent.first().query.queryItemValue("email"), QString("no address at all"));
        QCOMPARE(sent.first().query.queryItemValue("validate"), QString("TICKET-9"));
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入验证码"));
        TestHelpers::hideAlertTip();
        form->codeText->textFiled->setText("9999");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 60000));
        QCOMPARE(backend->requestsTo("/api/Member/NewLogin").first().json(),
                 (QJsonObject{{"type", 10}, {"account", "no address at all"}, {"code", "9999"},
                              {"osRegister", "mac-official"}}));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("tok-c"));
        QVERIFY(UserBaseModel::stored());
    }

    // The pages the sign-in page opens are 800 × 550, and the window takes that size: no blank
    // strip beside them. Back on the sign-in page the window is as wide as before.
    void signInPagesGetAWindowOfTheirSize_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("page");
        QTest::newRow("phone") << 0 << "PhoneLoginVC";
        QTest::newRow("e-mail") << 1 << "EmailLoginVC";
        QTest::newRow("recovery") << 2 << "ForgetPwdVC";
        QTest::newRow("registration") << 6 << "RegisterVC";
    }
    void signInPagesGetAWindowOfTheirSize() {
        QFETCH(int, entry);
        QFETCH(QString, page);
        app->launch();
        app->showLoginOrHome();
        MainWindow *window = app->window();
        QVERIFY(qobject_cast<LoginVC *>(content()));
        // Taken before the page opens, because the window is resized for it and must later return
        // to exactly this size.
        const QSize signInSize = window->size();
        qobject_cast<LoginVC *>(content())->mianView()->didSelectItem(entry);
        // The content may be null for a moment while pages are exchanged, so it is tested before
        // its class name is read.
        QVERIFY(TestHelpers::waitUntil([&] { return content() && page == content()->metaObject()->className(); }));
        QCOMPARE(window->size(), QSize(800, 550));
        // The window's size alone would not reveal a blank strip; the page must also cover the
        // window's whole area.
        QCOMPARE(content()->geometry(), window->rect());

        app->window()->setContentViewController(new LoginVC);
        QCOMPARE(window->size(), signInSize);
    }

    // Without a captcha page the send button says why no code can be sent.
    void sendCodeWithoutACaptchaPage() {
        // Replaces the address set by init, and must do so before the page is opened. The next
        // init sets it again.
        qputenv("VELQO_CAPTCHA_URL", "");
        CodeLoginPage *page = openCodePage(0);
        QVERIFY(page);
        page->form()->phoneText->textFiled->setText("13800000000");
        QTest::mouseClick(page->form()->codeBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("安全验证页面未配置，暂时无法完成验证，请联系客服"));
        QVERIFY(!page->captchaView());
        // The press must not leave the button disabled, as no countdown will follow to enable it
        // again.
        QVERIFY(page->form()->codeBtn->isEnabled());
    }

    // A refused code request gives the button back at once, with no countdown.
    void sendCodeRefused_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("unusual") << "unusual";
        // The body says success but the status is 500, so the reply has to be treated like a
        // refusal.
        QTest::newRow("success on HTTP 500") << "500";
    }
    void sendCodeRefused() {
        QFETCH(QString, reply);
        if (reply == "unusual")
            backend->replyUnusual("/api/Member/sendcode", "发送太频繁");
        else
            backend->replyRaw("/api/Member/sendcode", 500, QJsonDocument(FakeBackend::envelope(true, "ok", {})).toJson());
        CodeLoginPage *page = openCodePage(0);
        QVERIFY(page);
        page->form()->phoneText->textFiled->setText("13800000000");
        // Calls the step that follows the captcha directly with a ticket, which keeps the web page
        // out of this test.
        page->sendCode("T");
        // The button is disabled as soon as the request leaves, before any reply. That makes the
        // wait below meaningful: it sees the button come back and not one that was never disabled.
        QVERIFY(!page->form()->codeBtn->isEnabled());
        QVERIFY(TestHelpers::waitUntil([&] { return page->form()->codeBtn->isEnabled(); }));
        // The first title returns, not "发送", which belongs to a countdown that ran out.
        QCOMPARE(page->form()->codeBtn->text(), QString("获取验证码"));
        QVERIFY(!page->countdown()->isRunning());
    }

    // After the code: a refused sign-in, an empty token or a failed profile keeps the page,
    // stores nothing and lets the user try again.
    void codeSignInFailures_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("tip");
        QTest::newRow("refused") << "unusual" << "";
        QTest::newRow("success on HTTP 404") << "404" << "";
        QTest::newRow("empty token") << "empty token" << "登录失败，请稍后重试";
        QTest::newRow("profile fails") << "profile" << "登录失败，请稍后重试";
    }
    void codeSignInFailures() {
        QFETCH(QString, failure);
        QFETCH(QString, tip);
        // The first three cases fail at the sign-in request. The last lets sign-in succeed and
        // fails at the profile request that follows it.
        if (failure == "unusual")
            backend->replyUnusual("/api/Member/NewLogin", "验证码错误");
        else if (failure == "404")
            backend->replyRaw("/api/Member/NewLogin", 404,
                              QJsonDocument(FakeBackend::envelope(true, "ok", QJsonObject{{"token", "t"}})).toJson());
        else if (failure == "empty token")
            backend->replySuccess("/api/Member/NewLogin", QJsonObject{{"token", ""}});
        else
            backend->replyUnusual("/api/Member/getuserinfo", "用户不存在");
        CodeLoginPage *page = openCodePage(0);
        QVERIFY(page);
        page->form()->phoneText->textFiled->setText("13800000000");
        page->form()->codeText->textFiled->setText("1111");
        page->handleMainViewAction(3);
        // The flag is raised within the call itself, so a second press has no gap to slip through.
        // Its fall then marks the end of the attempt.
        QVERIFY(page->isStartRigster);
        QVERIFY(TestHelpers::waitUntil([&] { return !page->isStartRigster; }));
        // Leaves time for a late page change, which would show up in the next comparison.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(content(), page);
        // An empty tip in the table means that the row makes no claim about the tip.
        if (!tip.isEmpty())
            QCOMPARE(TestHelpers::alertTipText(), tip);
        // In the "profile fails" row a valid token had already arrived. It still must not be found
        // in the defaults, or a half-finished sign-in would outlast the failure.
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
        QCOMPARE(page->form()->codeText->textFiled->text(), QString("1111"));
    }

    // One sign-in request at a time.
    void secondPressWhileSigningIn() {
        // The reply never comes, so the first request is certain to be still open when the second
        // press happens.
        backend->hang("/api/Member/NewLogin");
        CodeLoginPage *page = openCodePage(1);
        QVERIFY(page);
        page->form()->phoneText->textFiled->setText("a@b");
        page->form()->codeText->textFiled->setText("1");
        QTest::mouseClick(page->form()->loginBtn, Qt::LeftButton);
        QTest::mouseClick(page->form()->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return backend->requestsTo("/api/Member/NewLogin").size() == 1; }));
        // Waiting for one request proves only that the first arrived. The extra 200 ms give a
        // second one the chance to appear before the count is taken again.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(backend->requestsTo("/api/Member/NewLogin").size(), 1);
    }

    // Going back during a countdown stops the clock and shows a new password page.
    void backStopsTheCountdown() {
        CodeLoginPage *page = openCodePage(0);
        QVERIFY(page);
        page->form()->phoneText->textFiled->setText("13800000000");
        page->sendCode("T");
        QVERIFY(TestHelpers::waitUntil([&] { return page->countdown()->isRunning(); }));
        // The countdown may be destroyed along with its page. QPointer then turns null, so the
        // last check accepts a clock that is gone as well as one that has stopped.
        QPointer<SendCodeCountdown> clock(page->countdown());
        QTest::mouseClick(page->form()->cancleBtn, Qt::LeftButton);
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        QVERIFY(TestHelpers::waitUntil([&] { return qobject_cast<LoginVC *>(content()) != nullptr; }));
        QVERIFY(!clock || !clock->isRunning());
    }

    // ---- password recovery ----

    void recoveryChecksOnThePage() {
        ForgetPwdVC *page = openRecovery();
        QVERIFY(page);
        QCOMPARE(app->window()->styleMask(), int(MainWindow::titled));
        ForgetPwdView *form = page->mianView();
        QCOMPARE(form->titleLab->text(), QString("忘记密码"));
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入手机号"));
        QVERIFY(form->codeBtn->isEnabled());
        TestHelpers::hideAlertTip();
        form->phoneText->textFiled->setText("13800000000");
        form->codeText->textFiled->setText("1234");
        // Both rows start masked, so the text goes into pwdText and pwdAText, the fields the form
        // reads in that state.
        form->pwdText->textFiled->setText("secret1");
        form->pwdAText->textFiled->setText("secret2");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("两次密码不一致"));
        // Proving that nothing was sent takes some waiting; checked at once, the lists could be
        // empty merely because a request was still on its way.
        TestHelpers::drainMainQueue(200);
        QVERIFY(backend->requestsTo("/api/Member/sendcode").isEmpty());
        QVERIFY(backend->requestsTo("/api/Member/forgetpassword").isEmpty());
    }

    // Send a code for the chosen country, reset, and the sign-in page stands ready with the number.
    void recoveryToSignIn() {
        StderrCapture log;
        ForgetPwdVC *page = openRecovery();
        QVERIFY(page);
        ForgetPwdView *form = page->mianView();
        // Entries 0 and 1 of the area list both have the dialling code 1: phoneRoadToHome picks
        // entry 1 and sends the same country.
        form->countryBtn->selectBtn->setCurrentIndex(0);
        form->phoneText->textFiled->setText("4165550100");
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return page->countdown()->isRunning(); }));
        QCOMPARE(form->codeBtn->text(), QString("59s"));
        QCOMPARE(backend->requestsTo("/api/Member/sendcode").first().query.queryItemValue("country"), QString("1"));
        form->codeText->textFiled->setText("778899");
        // Only the confirmation is made readable, so one row is read from its masked field and the
        // other from its readable one. The reset goes through only if both are read from the field
        // on show.
        form->didTap(1);
        form->pwdText->textFiled->setText("NewPass9");
        form->pwdA1Text->textFiled->setText("NewPass9");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return qobject_cast<LoginVC *>(content()) != nullptr; }));
        // The confirmation is compared on the page and never sent; the body holds the password
        // once.
        QCOMPARE(backend->requestsTo("/api/Member/forgetpassword").first().json(),
                 (QJsonObject{{"country", "1"}, {"mobile", "4165550100"}, {"code", "778899"}, {"password", "NewPass9"}}));
        QCOMPARE(RememberedAccount::account(), QString("4165550100"));
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        auto *login = qobject_cast<LoginVC *>(content());
        // The remembered number has to reach the new sign-in page's own field, not just the stored
        // value.
        QCOMPARE(login->mianView()->pwdView->phoneText->textFiled->text(), QString("4165550100"));
        const QByteArray out = log.text();
        QVERIFY(!out.contains("778899"));
        QVERIFY(!out.contains("NewPass9"));
    }

    // A refused reset (or one on a non-2xx status) keeps the page and remembers nothing.
    void recoveryRefused_data() {
        QTest::addColumn<QString>("reply");
        QTest::newRow("unusual") << "unusual";
        QTest::newRow("success on HTTP 500") << "500";
    }
    void recoveryRefused() {
        QFETCH(QString, reply);
        if (reply == "unusual")
            backend->replyUnusual("/api/Member/forgetpassword", "验证码错误");
        else
            backend->replyRaw("/api/Member/forgetpassword", 500,
                              QJsonDocument(FakeBackend::envelope(true, "ok", {})).toJson());
        ForgetPwdVC *page = openRecovery();
        QVERIFY(page);
        ForgetPwdView *form = page->mianView();
        form->phoneText->textFiled->setText("13800000000");
        form->codeText->textFiled->setText("1");
        form->pwdText->textFiled->setText("p");
        form->pwdAText->textFiled->setText("p");
        page->submitReset();
        // This sees the request arrive, not the reply being handled. The drain that follows gives
        // the page time to react before it is checked to be still in place.
        QVERIFY(TestHelpers::waitUntil(
            [&] { return backend->requestsTo("/api/Member/forgetpassword").size() == 1; }));
        TestHelpers::drainMainQueue(300);
        QCOMPARE(content(), page);
        QVERIFY(!UserDefaults::standard().contains("login_user"));
    }
};

// Registers the class under the name that phoneRoadUnderX passes to its child. The moc file is
// included below because a Q_OBJECT class declared in a .cpp file needs its generated code in the
// same translation unit.
VELQO_TEST(TestCodeSignIn)
#include "TestCodeSignIn.moc"
