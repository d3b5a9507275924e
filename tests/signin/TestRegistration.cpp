/*
 * Checks registration by account and by phone at three levels: the field rules as plain functions,
 * the forms without a page, and the whole road from the sign-in page to home. For the page tests,
 * init builds a FakeBackend and an AppDelegate, and openRegistration and openPhoneRegistration
 * click through the real pages. The forms report clicks as numbers, 1 for the code, 2 for back, 3
 * for registering and 4 for the link, and some tests pass these numbers straight to
 * handleMainViewAction. Replies that matter for a page's opening are set before it opens; later
 * ones can be swapped while it is shown.
 */
#include <QBuffer>
#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/AreaCodes.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "signin/CounstomImgBtnView.h"
#include "signin/LoginButtonView.h"
#include "signin/LoginMianView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/LoginVC.h"
#include "signin/RegisterMainView.h"
#include "signin/RegisterPhoneMainView.h"
#include "signin/RegisterPhoneVC.h"
#include "signin/RegisterVC.h"
#include "signin/RegistrationRules.h"
#include "signin/SendCodeCountdown.h"
#include "support/FakeBackend.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/ImageView.h"
#include "uikit/TipAlertView.h"

namespace {
// The id is a number here and is expected as the text "77" in the stored profile.
const QJsonObject kNewUserProfile{{"id", 77}, {"account", "newbie"}, {"nickName", "New"}};



// A small red picture as the backend sends it: PNG bytes in Base64.
QString pictureBase64() {
    // One solid colour in a lossless format: pictureCode can compare a single drawn pixel with
    // pure red.
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Writes the two masked fields. Their plain-text twins, pwd1Text and pwdA1Text, stay as they are,
// so this fits a form whose eyes are still closed.
void fillPasswords(PasswordFormView *form, const QString &password, const QString &confirmation) {
    form->pwdText->textFiled->setText(password);
    form->pwdAText->textFiled->setText(confirmation);
}
} // namespace

class TestRegistration : public QObject {
    Q_OBJECT

    FakeBackend *backend = nullptr;
    // Reset in cleanup before the backend is deleted, since its pages send requests there.
    std::unique_ptr<AppDelegate> app;

    // Looked up on each call, because navigation puts another controller into the window.
    QWidget *content() const { return app->window()->contentViewController(); }
    bool onHome() const { return qobject_cast<HomeVC *>(content()) != nullptr; }

    // The sign-in page's "注册账号" opens account registration in the titled-only window.
    RegisterVC *openRegistration() {
        // Failures return null, since QVERIFY has a plain return inside and can't be used in a
        // function with a result. Callers check the pointer.
        app->launch();
        app->showLoginOrHome();
        auto *login = qobject_cast<LoginVC *>(content());
        if (!login)
            return nullptr;
        QTest::mouseClick(login->mianView()->pwdView->registerLab, Qt::LeftButton);
        // The style changes within the click, before the new page is in place, so it is checked
        // without waiting.
        if (app->window()->styleMask() != int(MainWindow::titled))
            return nullptr;
        // The result of the wait can be ignored: after a timeout the cast below gives null.
        TestHelpers::waitUntil([&] { return qobject_cast<RegisterVC *>(content()) != nullptr; });
        return qobject_cast<RegisterVC *>(content());
    }

    // Its link leads on to phone registration, still titled only.
    RegisterPhoneVC *openPhoneRegistration() {
        RegisterVC *page = openRegistration();
        if (!page)
            return nullptr;
        QTest::mouseClick(page->mianView()->rigsterPLab, Qt::LeftButton);
        if (app->window()->styleMask() != int(MainWindow::titled))
            return nullptr;
        TestHelpers::waitUntil([&] { return qobject_cast<RegisterPhoneVC *>(content()) != nullptr; });
        return qobject_cast<RegisterPhoneVC *>(content());
    }

    // Hands out both pages as their common base, so one test body can run on either. A kind other
    // than "account" means phone.
    RegistrationPage *openPage(const QString &kind) {
        if (kind == "account")
            return openRegistration();
        return openPhoneRegistration();
    }

    // Fills a page's form with everything a registration needs.
    static void fillIn(RegistrationPage *page) {
        // The values pass the checks of both pages: no field is empty and the passwords are equal.
        // registrationFailures expects "4321" and "pw1234" again afterwards, so they have to
        // change together.
        PasswordFormView *form = page->form();
        form->phoneText->textFiled->setText("13900000000");
        form->codeText->textFiled->setText("4321");
        fillPasswords(form, "pw1234", "pw1234");
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    }

    void init() {
        TestHelpers::resetUserDefaults();
        // A tip left over from an earlier test would be read as this one's; registrationFailures
        // has rows that expect none.
        TestHelpers::hideAlertTip();
        backend = new FakeBackend;
        FNetworkTool::setBaseHost(backend->baseUrl());
        qputenv("VELQO_STATIC_BASE", "");
        // The sign-in page and the account registration page both ask at this path, so both get
        // the picture.
        backend->replySuccess("/api/Member/GetNewCode", pictureBase64());
        backend->replySuccess("/api/Member/sendcode");
        // The two roads return different tokens, so the stored one tells which request it came
        // from.
        backend->replySuccess("/api/Member/Regiest", QJsonObject{{"token", "tok-r"}});
        backend->replySuccess("/api/Member/MobileRegiest", QJsonObject{{"token", "tok-m"}});
        backend->replySuccess("/api/Member/getuserinfo", kNewUserProfile);
        app = std::make_unique<AppDelegate>();
    }

    // The window goes before the backend, and the drain at the end keeps queued work out of the
    // next test.
    void cleanup() {
        TestHelpers::hideAlertTip();
        app.reset();
        delete backend;
        backend = nullptr;
        TestHelpers::drainMainQueue(50);
    }

    // ---- rules ----

    void accountChecks_data() {
        // The rows fix the order of the checks: account, password, confirmation, equality and then
        // the picture code. One tip is given at a time, for the first check that fails.
        QTest::addColumn<QStringList>("fields"); // account, password, confirmation, picture code
        QTest::addColumn<QString>("tip");
        QTest::newRow("all empty: the account only") << QStringList{"", "", "", ""} << "请输入账号";
        // The passwords differ and the code is empty too, but the empty password comes first.
        QTest::newRow("password before the code") << QStringList{"a", "", "x", ""} << "请输入6-12位的数字字母组合";
        // "p" and "" differ as well; the empty confirmation has its own tip and goes before the
        // mismatch.
        QTest::newRow("confirmation empty") << QStringList{"a", "p", "", ""} << "请输入确认密码";
        QTest::newRow("mismatch before the code") << QStringList{"a", "p", "q", ""} << "两次密码不一致";
        // Nothing is trimmed before comparing, so "p" and "p " are different passwords.
        QTest::newRow("trailing blank differs") << QStringList{"a", "p", "p ", "1"} << "两次密码不一致";
        QTest::newRow("code empty") << QStringList{"a", "p", "p", ""} << "请输入验证码";
        // The length is not checked here; one character in each field is enough.
        QTest::newRow("one character passes") << QStringList{"a", "p", "p", "1"} << "";
        QTest::newRow("blanks count as text") << QStringList{" ", " ", " ", " "} << "";
    }
    void accountChecks() {
        QFETCH(QStringList, fields);
        QFETCH(QString, tip);
        // No tip at all becomes an empty string, which is how the rows with an empty tip stand for
        // passing.
        QCOMPARE(RegistrationRules::accountTip(fields[0], fields[1], fields[2], fields[3]).value_or(QString()), tip);
    }

    void phoneChecks_data() {
        // The code is the second argument here and the last one in accountTip, so the two lists
        // can't be swapped.
        QTest::addColumn<QStringList>("fields"); // phone, SMS code, password, confirmation
        QTest::addColumn<QString>("tip");
        QTest::newRow("all empty") << QStringList{"", "", "", ""} << "请输入账号";
        QTest::newRow("code empty") << QStringList{"139", "", "p", "p"} << "请输入验证码";
        QTest::newRow("password empty") << QStringList{"139", "1", "", "p"} << "请输入6-12位的数字字母组合";
        QTest::newRow("confirmation empty") << QStringList{"139", "1", "p", ""} << "请输入确认密码";
        // Upper and lower case count as different.
        QTest::newRow("mismatch") << QStringList{"139", "1", "p", "P"} << "两次密码不一致";
        QTest::newRow("passes") << QStringList{"139", "1", "p", "p"} << "";
    }
    void phoneChecks() {
        QFETCH(QStringList, fields);
        QFETCH(QString, tip);
        QCOMPARE(RegistrationRules::phoneTip(fields[0], fields[1], fields[2], fields[3]).value_or(QString()), tip);
    }

    void imageCodePictures_data() {
        QTest::addColumn<QString>("base64");
        QTest::addColumn<bool>("picture");
        const QString png = pictureBase64();
        QTest::newRow("PNG") << png << true;
        // Fixes strict decoding. QByteArray::fromBase64 skips characters outside the alphabet by
        // default, and would accept this text with its line break after 8 characters.
        QTest::newRow("line break inside") << png.left(8) + "\n" + png.mid(8) << false;
        QTest::newRow("not Base64") << "<html>oops</html>" << false;
        // Decodes without error to "hello", so the refusal has to come from loading the picture.
        QTest::newRow("Base64 of no picture") << QString::fromLatin1(QByteArray("hello").toBase64()) << false;
        QTest::newRow("empty") << "" << false;
    }
    void imageCodePictures() {
        QFETCH(QString, base64);
        QFETCH(bool, picture);
        // A null image is the sign for "no picture", whatever the cause.
        QCOMPARE(!RegistrationRules::imageCodePicture(base64).isNull(), picture);
    }

    // ---- forms ----

    // Fresh forms: masked passwords, closed eyes, their titles and buttons; every click reaches
    // the page as its code, and nothing happens while the page has set no handler.
    void freshForms() {
        // Built without a page or a window, so what is checked here comes from the form alone.
        RegisterMainView account;
        QCOMPARE(account.titleLab->text(), QString("账号注册"));
        // This form has no country choice, so the pointer is null; the phone form below has one.
        QVERIFY(!account.countryBtn && !account.iconImg->hasImage());
        QCOMPARE(account.codeBtn->text(), QString("重新获取"));
        QCOMPARE(account.rigsterPLab->textFiled->text(), QString("手机号码注册"));
        RegisterPhoneMainView phone;
        QCOMPARE(phone.titleLab->text(), QString("手机号注册"));
        QCOMPARE(phone.codeBtn->text(), QString("获取验证码"));
        // Entry 20 is chosen at the start. The title is read from the list, so the test depends on
        // the position and not on the text.
        QCOMPARE(phone.countryBtn->selectBtn->currentText(), areaCodeTitles().at(20));
        QCOMPARE(phone.phoneText->textFiled->placeholderText(), QString("请输入账号"));
        // The list type is spelled out because the two addresses have different pointer types and
        // would not deduce to one.
        for (PasswordFormView *form : std::initializer_list<PasswordFormView *>{&account, &phone}) {
            // The forms are not shown yet, so isVisible would be false for all four fields;
            // isHidden tells which ones are switched off on purpose.
            QVERIFY(!form->pwdText->isHidden() && form->pwd1Text->isHidden());
            QVERIFY(!form->pwdAText->isHidden() && form->pwdA1Text->isHidden());
            QCOMPARE(form->seeImg->imageName(), QString("login_by"));
            QCOMPARE(form->see1Img->imageName(), QString("login_by"));
            // didSelectItem is still unset at this point, so the form has to test it before
            // calling.
            form->loginBtn->click(); // no handler: nothing
        }
        QList<int> codes;
        account.didSelectItem = [&](int c) { codes << c; };
        for (QPushButton *b : {account.codeBtn, account.cancleBtn, account.loginBtn})
            QTest::mouseClick(b, Qt::LeftButton);
        // The clicks below need a laid-out form; the last one takes its position from where line2
        // ended up.
        account.resize(800, 550);
        account.show();
        QVERIFY(QTest::qWaitForWindowExposed(&account));
        QTest::mouseClick(account.rigsterPLab, Qt::LeftButton);
        // The codes are in click order: code button, back, register and the link to phone
        // registration.
        QCOMPARE(codes, (QList<int>{1, 2, 3, 4}));
        // A click on the card between the rows goes nowhere.
        QTest::mouseClick(account.bgView, Qt::LeftButton, {}, QPoint(200, account.line2->y() + 8));
        QCOMPARE(codes.size(), 4);
    }

    // ---- account registration ----

    // The picture code arrives when the page opens and again on "重新获取"; the button is off
    // while a request runs, and a refused request keeps the picture shown.
    void pictureCode() {
        // Without an answer the request stays open, which holds the button in the state to be
        // checked. It is set before the page opens, because opening sends the request.
        backend->hang("/api/Member/GetNewCode");
        RegisterVC *page = openRegistration();
        QVERIFY(page);
        RegisterMainView *form = page->mianView();
        QCOMPARE(form->titleLab->text(), QString("账号密码注册"));
        // The sign-in page asks for its own picture code (with "num"); this page asks with nothing.
        const auto pictureRequests = [&] {
            QList<FakeBackend::Request> mine;
            for (const auto &r : backend->requestsTo("/api/Member/GetNewCode")) {
                if (r.query.isEmpty())
                    mine << r;
            }
            return mine.size();
        };
        // This is the request the page sends on opening. As it is never answered, the button must
        // be off at this moment.
        QVERIFY(TestHelpers::waitUntil([&] { return pictureRequests() == 1; }));
        QVERIFY(!form->codeBtn->isEnabled());
        backend->replySuccess("/api/Member/GetNewCode", pictureBase64());
        // Called directly, because the button is off and would not take a click. The hanging
        // request stays open while this second one is answered.
        page->requestImageCode();
        QVERIFY(TestHelpers::waitUntil([&] { return form->iconImg->hasImage(); }));
        QVERIFY(form->codeBtn->isEnabled());
        // The picture is drawn in the form.
        form->repaint();
        const QImage shot = page->grab().toImage();
        // The centre is in page coordinates, but the grabbed picture counts device pixels: at a
        // ratio of 2, point (100, 50) is read at pixel (200, 100).
        const QPoint mid = form->iconImg->mapTo(page, form->iconImg->rect().center());
        QCOMPARE(shot.pixelColor(mid * shot.devicePixelRatio()), QColor(Qt::red));

        backend->replyUnusual("/api/Member/GetNewCode", "太频繁");
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        // Off straight from the click and on again once the refusal has arrived.
        QVERIFY(!form->codeBtn->isEnabled());
        QVERIFY(TestHelpers::waitUntil([&] { return form->codeBtn->isEnabled(); }));
        QVERIFY(form->iconImg->hasImage());
        // One on opening, one by the direct call and one by the click; the requests of the sign-in
        // page are left out by the filter.
        QCOMPARE(pictureRequests(), 3);
    }

    // The checks on the page, then the registration: home with the token and
    // the profile stored; neither the password nor the code reaches the log.
    void accountRoadToHome() {
        // Started before the page opens, so that what the whole road writes to stderr is captured.
        StderrCapture log;
        RegisterVC *page = openRegistration();
        QVERIFY(page);
        RegisterMainView *form = page->mianView();
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入账号"));
        // A press that ends in a tip must not mark a registration as running, or later presses
        // would be ignored.
        QVERIFY(!page->isStartRigster);
        TestHelpers::hideAlertTip();
        // The blanks around the name are meant to survive; the request is expected to carry "
        // newbie " unchanged.
        form->phoneText->textFiled->setText(" newbie ");
        fillPasswords(form, "Secret77", "Secret77");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入验证码"));
        TestHelpers::hideAlertTip();
        form->codeText->textFiled->setText("x7k2");
        // The shown field counts: the password in plain text, the confirmation masked.
        form->didTap(0);
        // The password is now "Secret78" in the plain field, while the masked confirmation still
        // holds "Secret77". A form that read the masked password would find them equal and
        // register.
        form->pwd1Text->textFiled->setText("Secret78");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("两次密码不一致"));
        TestHelpers::hideAlertTip();
        form->pwdAText->textFiled->setText("Secret78");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 60000));
        const auto sent = backend->requestsTo("/api/Member/Regiest");
        // Three presses before this one ended in tips, so a single request shows that none of them
        // was sent.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), (QJsonObject{{"account", " newbie "},
                                                   {"password", "Secret78"},
                                                   {"osRegister", "mac-official"},
                                                   {"verificationCode", "x7k2"}}));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("tok-r"));
        QCOMPARE(UserBaseModel::stored().value_or(UserBaseModel{}).userId, QString("77"));
        QCOMPARE(backend->requestsTo("/api/Member/getuserinfo").first().header("Authorization"),
                 QString("Bearer tok-r"));
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        const QByteArray out = log.text();
        // This password and the code are unusual enough that a match in the log could come only
        // from these fields.
        QVERIFY(!out.contains("Secret78"));
        QVERIFY(!out.contains("x7k2"));
    }

    // ---- phone registration ----

    // Send the code for the chosen country (tip first when the number is empty), then register
    // and reach home.
    void phoneRoadToHome() {
        StderrCapture log;
        RegisterPhoneVC *page = openPhoneRegistration();
        QVERIFY(page);
        RegisterPhoneMainView *form = page->mianView();
        // Sending the code has its own check and its own tip, different from the one the register
        // button gives for the same empty field. No request starts, so the button stays on.
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入手机号"));
        QVERIFY(form->codeBtn->isEnabled());
        TestHelpers::hideAlertTip();
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QCOMPARE(TestHelpers::alertTipText(), QString("请输入账号"));
        TestHelpers::hideAlertTip();
        // Chosen away from the starting entry, so the request shows that the choice counts. The
        // country is sent as "1", without the plus.
        form->countryBtn->selectBtn->setCurrentIndex(0); // +1
        form->phoneText->textFiled->setText("6475550100");
        QTest::mouseClick(form->codeBtn, Qt::LeftButton);
        // The countdown starts once the backend has accepted the request, so it has to be awaited.
        QVERIFY(TestHelpers::waitUntil([&] { return page->countdown()->isRunning(); }));
        // The first value shown is 59, not 60.
        QCOMPARE(form->codeBtn->text(), QString("59s"));
        QVERIFY(!form->codeBtn->isEnabled());
        const auto codes = backend->requestsTo("/api/Member/sendcode");
        QCOMPARE(codes.size(), 1);
        QCOMPARE(codes.first().query.queryItemValue("country"), QString("1"));
        QCOMPARE(codes.first().query.queryItemValue("mobile"), QString("6475550100"));
        form->codeText->textFiled->setText("246810");
        form->pwdText->textFiled->setText("a");
        // The reverse of the account test: here the confirmation is in plain text and the password
        // masked, so between them both eyes are covered.
        form->didTap(1);
        form->pwdA1Text->textFiled->setText("a");
        QTest::mouseClick(form->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 60000));
        // This request carries the country as text, which the account registration does not have;
        // again the whole object is compared.
        QCOMPARE(backend->requestsTo("/api/Member/MobileRegiest").first().json(),
                 (QJsonObject{{"country", "1"},
                              {"account", "6475550100"},
                              {"verificationCode", "246810"},
                              {"password", "a"},
                              {"osRegister", "mac-official"}}));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("tok-m"));
        QVERIFY(UserBaseModel::stored());
        // Only the SMS code is searched for; a password of one letter would match almost any log
        // text.
        QVERIFY(!log.text().contains("246810"));
    }

    // A refused code request gives the button back with its title; going back during a
    // countdown stops it and shows a new sign-in page.
    void phoneCodeRefusedAndBack() {
        // The body says success but the HTTP status is 500. The status has to win, and no
        // countdown may start.
        backend->replyRaw("/api/Member/sendcode", 500, QJsonDocument(FakeBackend::envelope(true, "ok", {})).toJson());
        RegisterPhoneVC *page = openPhoneRegistration();
        QVERIFY(page);
        page->mianView()->phoneText->textFiled->setText("13900000000");
        page->sendCode();
        QVERIFY(!page->mianView()->codeBtn->isEnabled());
        QVERIFY(TestHelpers::waitUntil([&] { return page->mianView()->codeBtn->isEnabled(); }));
        QCOMPARE(page->mianView()->codeBtn->text(), QString("获取验证码"));
        QVERIFY(!page->countdown()->isRunning());

        // Swapped while the page is open: the same page must be able to ask again after a refusal.
        backend->replySuccess("/api/Member/sendcode");
        page->sendCode();
        QVERIFY(TestHelpers::waitUntil([&] { return page->countdown()->isRunning(); }));
        // Going back may delete the page together with its countdown. The QPointer then turns
        // null, so the last check accepts a deleted countdown as well as a stopped one.
        QPointer<SendCodeCountdown> clock(page->countdown());
        QTest::mouseClick(page->mianView()->cancleBtn, Qt::LeftButton);
        // The window gets its normal style back within the click, before the sign-in page has
        // arrived.
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        QVERIFY(TestHelpers::waitUntil([&] { return qobject_cast<LoginVC *>(content()) != nullptr; }));
        QVERIFY(!clock || !clock->isRunning());
    }

    // ---- both pages ----

    // A refused registration, a success on a non-2xx status, an empty token or a failed
    // profile: the page stays with everything typed, nothing is stored, and it can submit again.
    void registrationFailures_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");
        // Empty means that no alert may be up, as after a refusal or an HTTP error. The other
        // three failures come after an accepted registration and share one general message.
        QTest::addColumn<QString>("tip");
        // Plain C strings, because addRow formats the row names with %s. Two kinds with five
        // failures each give ten rows.
        for (const char *kind : {"account", "phone"}) {
            QTest::addRow("%s: refused", kind) << kind << "unusual" << "";
            QTest::addRow("%s: success on HTTP 500", kind) << kind << "500" << "";
            QTest::addRow("%s: empty token", kind) << kind << "empty token" << "登录失败，请稍后重试";
            QTest::addRow("%s: no token", kind) << kind << "no token" << "登录失败，请稍后重试";
            QTest::addRow("%s: profile fails", kind) << kind << "profile" << "登录失败，请稍后重试";
        }
    }
    void registrationFailures() {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QFETCH(QString, tip);
        const QString path = kind == "account" ? "/api/Member/Regiest" : "/api/Member/MobileRegiest";
        if (failure == "unusual")
            backend->replyUnusual(path, "账号已存在");
        else if (failure == "500")
            backend->replyRaw(path, 500,
                              QJsonDocument(FakeBackend::envelope(true, "ok", QJsonObject{{"token", "t"}})).toJson());
        else if (failure == "empty token")
            backend->replySuccess(path, QJsonObject{{"token", ""}});
        else if (failure == "no token")
            backend->replySuccess(path, QJsonObject{});
        else
            backend->replyUnusual("/api/Member/getuserinfo", "用户不存在");
        RegistrationPage *page = openPage(kind);
        QVERIFY(page);
        fillIn(page);
        // 3 is the code the register button sends. The running mark is set before the call
        // returns, so it can be checked at once.
        page->handleMainViewAction(3);
        QVERIFY(page->isStartRigster);
        // The mark going back to false is the sign that the attempt has ended, whichever failure
        // it was.
        QVERIFY(TestHelpers::waitUntil([&] { return !page->isStartRigster; }));
        TestHelpers::drainMainQueue(100);
        // The same page object must still be shown, not a new one with empty fields.
        QCOMPARE(content(), page);
        QCOMPARE(TestHelpers::alertTipText(), tip);
        // Matters most for the profile rows: there a valid token had arrived and must not stay
        // stored.
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
        QCOMPARE(page->form()->codeText->textFiled->text(), QString("4321"));
        QCOMPARE(page->form()->password(), QString("pw1234"));
        TestHelpers::hideAlertTip();
        page->handleMainViewAction(3);
        // A mark left standing would block the second press and the count would stay at 1.
        QVERIFY(TestHelpers::waitUntil([&] { return backend->requestsTo(path).size() == 2; }));
    }

    // One registration at a time; going back while it runs shows the sign-in page.
    void secondPressAndBackWhileRegistering_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("account") << "account";
        QTest::newRow("phone") << "phone";
    }
    void secondPressAndBackWhileRegistering() {
        QFETCH(QString, kind);
        const QString path = kind == "account" ? "/api/Member/Regiest" : "/api/Member/MobileRegiest";
        // Keeps the first registration open, so that the second press meets one that is still
        // running.
        backend->hang(path);
        RegistrationPage *page = openPage(kind);
        QVERIFY(page);
        fillIn(page);
        QTest::mouseClick(page->form()->loginBtn, Qt::LeftButton);
        QTest::mouseClick(page->form()->loginBtn, Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return backend->requestsTo(path).size() == 1; }));
        // The first request has arrived; a second one would follow within these 200 ms.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(backend->requestsTo(path).size(), 1);
        // 2 is the code of the back button. It has to work although the registration never gets an
        // answer, and leaving must store no token.
        page->handleMainViewAction(2);
        QVERIFY(TestHelpers::waitUntil([&] { return qobject_cast<LoginVC *>(content()) != nullptr; }));
        QVERIFY(!UserDefaults::standard().contains("login_token"));
    }
};

VELQO_TEST(TestRegistration)
#include "TestRegistration.moc"
