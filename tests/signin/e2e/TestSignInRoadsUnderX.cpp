// The roads into the application, driven as a user drives them: the built app runs on the test
// run's X server from a fresh home, against the stand-in backend, and the pointer and keyboard
// of that server (xdotool) click and type. Each road starts at the consent guide of a first
// start and ends where the user lands: home with the sign-in stored, or the sign-in page after
// a password reset.
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "core/FNetworkTool.h"
#include "signin/CaptchaView.h"
#include "signin/CounstomImgBtnView.h"
#include "signin/EmailLoginVC.h"
#include "signin/ForgetPwdVC.h"
#include "signin/ForgetPwdView.h"
#include "signin/GuideVC.h"
#include "signin/LoginMianView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSecureFieldView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/LoginVC.h"
#include "signin/PhoneLoginVC.h"
#include "signin/PhoneMainVeiw.h"
#include "signin/RegisterMainView.h"
#include "signin/RegisterPhoneMainView.h"
#include "signin/RegisterPhoneVC.h"
#include "signin/RegisterVC.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

namespace {
// The captcha page: a blue button in its middle, shown once the bridge is there, posts the
// solved captcha as the real page does.
const QByteArray kCaptchaPage = R"html(<html><body style="margin: 0; background: white">
<button id="solve" style="position: fixed; left: 50%; top: 50%; width: 120px; height: 60px;
  margin: -30px 0 0 -60px; border: none; background: #0000ff; visibility: hidden"
  onclick="window.sendMessageToNative({type: 'success', data: {validate: 'TICKET-X'}})"></button>
<script>
var timer = setInterval(function () {
  if (typeof window.sendMessageToNative === "function") {
    clearInterval(timer);
    document.getElementById("solve").style.visibility = "visible";
  }
}, 50);
</script></body></html>)html";

const QJsonObject kProfile{{"id", 5150}, {"account", "road"}, {"nickName", "Road"}};
} // namespace

class TestSignInRoadsUnderX : public QObject {
    Q_OBJECT

    QByteArray m_display;
    QString m_appBinary;
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> app;
    QByteArray m_log;
    // A page of the same kind as the one the app shows, laid out offscreen at the window's size:
    // it tells where the app draws each control.
    std::unique_ptr<QWidget> model;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromLocal8Bit(m_display));
        env.remove("WAYLAND_DISPLAY");
        return env;
    }

    QJsonObject stored() const {
        QFile f(home->path() + "/.config/Velqo/defaults.json");
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    void startFresh() {
        home = std::make_unique<QTemporaryDir>();
        QVERIFY(home->isValid());
        const QString h = home->path();
        QDir().mkpath(h + "/runtime");
        QFile::setPermissions(h + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Started before, on another day: the day's consent guide comes first (the very first
        // start would open with the onboarding slides).
        QDir().mkpath(h + "/.config/Velqo");
        QFile settings(h + "/.config/Velqo/defaults.json");
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("{\"toDayTime\":\"" +
                       QDate::currentDate().addDays(-1).toString("yyyy-MM-dd").toUtf8() + "\"}");
        settings.close();
        QProcessEnvironment env = environment();
        env.insert("HOME", h);
        env.insert("XDG_CONFIG_HOME", h + "/.config");
        env.insert("XDG_DATA_HOME", h + "/.local/share");
        env.insert("XDG_CACHE_HOME", h + "/.cache");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("DBUS_SESSION_BUS_ADDRESS", "");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VELQO_API_BASE", backend->baseUrl());
        env.insert("VELQO_CAPTCHA_URL", backend->baseUrl() + "/captcha/");
        m_log.clear();
        app = std::make_unique<QProcess>();
        app->setProcessEnvironment(env);
        app->setProcessChannelMode(QProcess::MergedChannels);
        app->start(m_appBinary, {});
        QVERIFY2(app->waitForStarted(10000), qPrintable(app->errorString()));
    }

    // Waits for a line of the app's log that comes after everything waited for before.
    bool waitForLog(const QByteArray &text, int ms = 20000) {
        qsizetype found = -1;
        waitUntil(
            [&] {
                m_log += app->readAll();
                found = m_log.indexOf(text);
                return found >= 0 || app->state() == QProcess::NotRunning;
            },
            ms);
        if (found < 0)
            return false;
        m_log.remove(0, found + text.size());
        return true;
    }

    void stopApp() {
        if (!app)
            return;
        app->terminate();
        if (!app->waitForFinished(5000)) {
            app->kill();
            app->waitForFinished(5000);
        }
        app.reset();
    }

    // The app's main window: its upper-left corner on the screen and its size, once it has
    // settled at the expected size.
    QRect mainWindow(const QSize &expected) {
        // Read twice, a moment apart: a window whose style changed is mapped anew and may still
        // move when it first reaches its size.
        readWindow(expected);
        QTest::qWait(300);
        return readWindow(expected);
    }

    QRect readWindow(const QSize &expected) {
        QRect found;
        waitUntil(
            [&] {
                QProcess xwininfo;
                xwininfo.setProcessEnvironment(environment());
                xwininfo.start("xwininfo", {"-root", "-tree"});
                xwininfo.waitForFinished(5000);
                static const QRegularExpression line(QStringLiteral(
                    "\"Velqo\": \\(\"velqo-app\" \"Velqo\"\\)\\s+(\\d+)x(\\d+)\\+-?\\d+\\+-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
                const auto m = line.match(QString::fromLocal8Bit(xwininfo.readAllStandardOutput()));
                if (m.hasMatch())
                    found = QRect(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                                  m.captured(2).toInt());
                return found.size() == expected;
            },
            10000);
        return found;
    }

    // Lays a page of the shown kind out as the app does.
    template <typename Page>
    Page *modelOf(const QSize &size) {
        auto *page = new Page;
        model.reset(page);
        page->resize(size);
        page->show();
        (void)QTest::qWaitForWindowExposed(page);
        return page;
    }

    void xdotool(const QStringList &args) {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("xdotool", args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 0);
    }

    // Clicks the middle of a control of the model page in the app's window.
    void click(const QRect &window, QWidget *control) {
        const QPoint p = window.topLeft() + control->mapTo(model.get(), control->rect().center());
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    }

    void type(const QRect &window, QWidget *field, const QString &text) {
        click(window, field);
        QTest::qWait(150); // the click gives the field the keyboard first
        xdotool({"type", "--delay", "30", text});
    }

    // What the screen shows of a control (through ImageMagick's import).
    QImage shot(const QRect &window, QWidget *control) {
        return shot(window, QRect(control->mapTo(model.get(), QPoint(0, 0)), control->size()));
    }

    // What the screen shows of an area of the window.
    QImage shot(const QRect &window, const QRect &area) {
        const QRect r = area.translated(window.topLeft());
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start("import", {"-window", "root", "-crop",
                           QString("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()), "png:-"});
        p.waitForFinished(10000);
        return QImage::fromData(p.readAllStandardOutput(), "PNG");
    }

    // A fresh start: the consent guide, "同意", the sign-in page.
    QRect throughTheGuide() {
        startFresh();
        if (!waitForLog("main window shows GuideVC")) {
            m_log.prepend("no guide: ");
            return {};
        }
        const QRect window = mainWindow(QSize(1000, 500));
        auto *guide = modelOf<GuideVC>(window.size());
        click(window, guide->findChild<QPushButton *>("sureBtn"));
        if (!waitForLog("main window shows LoginVC")) {
            m_log.prepend("no sign-in page after the guide: ");
            return {};
        }
        return mainWindow(QSize(1000, 550));
    }

    // From a fresh start to the page the sign-in form's entry opens; the window it shows.
    QRect openFromSignIn(const std::function<QWidget *(LoginPwdView *)> &entry, const QByteArray &page) {
        const QRect window = throughTheGuide();
        if (!window.isValid())
            return {};
        auto *login = modelOf<LoginVC>(window.size());
        click(window, entry(login->mianView()->pwdView));
        if (!waitForLog("main window shows " + page)) {
            m_log.prepend("no " + page + " after the click: ");
            return {};
        }
        // The pages the sign-in page opens are 800 × 550, and so is the window.
        return mainWindow(QSize(800, 550));
    }

    // Account and password typed into the sign-in page, then "立即登录"; the form of the model.
    LoginPwdView *submitPassword(const QRect &window) {
        LoginPwdView *form = modelOf<LoginVC>(window.size())->mianView()->pwdView;
        type(window, form->phoneText->textFiled, "roadie");
        type(window, form->pwdText->textFiled, "Secret7pw");
        click(window, form->loginBtn);
        return form;
    }

    // The captcha as the sign-in pages lay it over the window's page.
    static QRect captchaFrame(const QRect &window) {
        return CaptchaView::frameOver(QRect(QPoint(), window.size()));
    }

    // Waits until the captcha's page shows its button (it does once the page can post).
    bool captchaButtonShows(const QRect &window) {
        const QRect frame = captchaFrame(window);
        const QPoint centre = frame.topLeft() + CaptchaView::pageArea(frame.size()).center();
        return waitUntil(
            [&] {
                const QImage area = shot(window, QRect(centre - QPoint(10, 10), QSize(20, 20)));
                return !area.isNull() && area.pixelColor(10, 10) == QColor(0, 0, 255);
            },
            30000);
    }

    // The user solves the captcha: a click on the button in the middle of its page.
    void solveCaptcha(const QRect &window) {
        QVERIFY2(captchaButtonShows(window), "the captcha's page shows its button");
        const QRect frame = captchaFrame(window);
        const QPoint p = window.topLeft() + frame.topLeft() + CaptchaView::pageArea(frame.size()).center();
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1"});
    }

    // The send button asks for one code (through the captcha when the page has one) and then
    // counts down: its face changes from one second to the next, and a click on it sends
    // nothing more.
    void sendCodeAndCountDown(const QRect &window, QPushButton *sendButton, const QString &path,
                              bool throughCaptcha = false) {
        click(window, sendButton);
        if (throughCaptcha)
            solveCaptcha(window);
        QVERIFY(waitUntil([&] { return backend->requestsTo(path).size() == 1; }, 30000));
        const QImage first = shot(window, sendButton);
        QVERIFY(!first.isNull());
        // The next second of the countdown shows; a busy machine may paint it well after the
        // second is over.
        QVERIFY(waitUntil([&] {
            const QImage next = shot(window, sendButton);
            return !next.isNull() && next != first;
        }));
        click(window, sendButton);
        QTest::qWait(1500);
        QCOMPARE(backend->requestsTo(path).size(), 1);
    }

    void signedInAtHome() {
        QVERIFY2(waitForLog("main window shows HomeVC"), m_log.constData());
        QVERIFY(waitUntil([&] {
            const QJsonObject s = stored();
            return s.value("login_token").toString() == "tok-x" &&
                   s.value("userInfo").toObject().value("userId").toString() == "5150";
        }));
    }

    void secretsStayOutOfTheLog(const QStringList &secrets) {
        m_log += app->readAll();
        for (const QString &s : secrets)
            QVERIFY2(!m_log.contains(s.toUtf8()), qPrintable(s));
    }

private Q_SLOTS:
    void initTestCase() {
        m_display = qgetenv("VELQO_TEST_DISPLAY");
        m_appBinary = qEnvironmentVariable("VELQO_APP_BINARY");
        // The app's look, so the model pages are laid out as the app lays out its own.
        QApplication::setStyle(QStyleFactory::create("Fusion"));
        qputenv("DBUS_SESSION_BUS_ADDRESS", "");
    }

    void init() {
        if (m_display.isEmpty() || m_appBinary.isEmpty())
            QSKIP("needs the test run's X server (VELQO_TEST_DISPLAY) and the built app (VELQO_APP_BINARY)");
        for (const char *tool : {"xwininfo", "xdotool", "import"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
        backend = std::make_unique<FakeBackend>();
        // The model pages ask the stand-in too; their requests are not the app's.
        FNetworkTool::setBaseHost(backend->baseUrl() + "/model");
        backend->replyRaw("/captcha/", 200, kCaptchaPage, "text/html");
        backend->replySuccess("/api/Member/GetNewCode", "");
        backend->replySuccess("/api/Member/sendcode");
        backend->replySuccess("/api/Member/SendEmail");
        backend->replySuccess("/api/Member/NewLogin", QJsonObject{{"token", "tok-x"}});
        backend->replySuccess("/api/Member/Regiest", QJsonObject{{"token", "tok-x"}});
        backend->replySuccess("/api/Member/MobileRegiest", QJsonObject{{"token", "tok-x"}});
        backend->replySuccess("/api/Member/forgetpassword");
        backend->replySuccess("/api/Member/getuserinfo", kProfile);
    }

    void cleanup() {
        stopApp();
        model.reset();
        backend.reset();
        home.reset();
    }

    // Account and password, "登录", the captcha: a click on its page's button signs in.
    void passwordRoad() {
        const QRect window = throughTheGuide();
        QVERIFY2(window.isValid(), m_log.constData());
        submitPassword(window);
        solveCaptcha(window);
        signedInAtHome();
        if (QTest::currentTestFailed())
            return;
        const QJsonObject body = backend->requestsTo("/api/Member/NewLogin").first().json();
        QCOMPARE(body.value("account").toString(), QString("roadie"));
        QCOMPARE(body.value("validate").toString(), QString("TICKET-X"));
        secretsStayOutOfTheLog({"Secret7pw", "TICKET-X"});
    }

    // The captcha's ✕ closes it, and the page under it takes the user's clicks again.
    void captchaCloseGivesThePageBack() {
        const QRect window = throughTheGuide();
        QVERIFY2(window.isValid(), m_log.constData());
        LoginPwdView *form = submitPassword(window);
        QVERIFY(captchaButtonShows(window));
        const QRect frame = captchaFrame(window);
        const QPoint x = window.topLeft() + frame.topLeft() + CaptchaView::closeArea(frame.size()).center();
        xdotool({"mousemove", QString::number(x.x()), QString::number(x.y()), "click", "1"});
        QVERIFY(waitUntil([&] {
            const QImage area = shot(window, frame);
            return !area.isNull() && area.pixelColor(frame.width() / 2, frame.height() / 2) != QColor(0, 0, 255);
        }));
        click(window, form->phoneLab);
        QVERIFY2(waitForLog("main window shows PhoneLoginVC"), m_log.constData());
        QVERIFY(backend->requestsTo("/api/Member/NewLogin").isEmpty());
    }

    void phoneRoad() {
        QRect window = openFromSignIn([](LoginPwdView *f) { return f->phoneLab; }, "PhoneLoginVC");
        QVERIFY2(window.isValid(), m_log.constData());
        PhoneMainVeiw *form = modelOf<PhoneLoginVC>(window.size())->mianView();
        type(window, form->phoneText, "13812345678");
        sendCodeAndCountDown(window, form->codeBtn, "/api/Member/sendcode", true);
        const auto sent = backend->requestsTo("/api/Member/sendcode").first();
        QCOMPARE(sent.query.queryItemValue("mobile"), QString("13812345678"));
        QCOMPARE(sent.query.queryItemValue("validate"), QString("TICKET-X"));
        type(window, form->codeText, "908172");
        click(window, form->loginBtn);
        signedInAtHome();
        const QJsonObject body = backend->requestsTo("/api/Member/NewLogin").first().json();
        QCOMPARE(body.value("type").toInt(), 1);
        QCOMPARE(body.value("code").toString(), QString("908172"));
        secretsStayOutOfTheLog({"908172", "TICKET-X"});
    }

    void emailRoad() {
        QRect window = openFromSignIn([](LoginPwdView *f) { return f->emailLab; }, "EmailLoginVC");
        QVERIFY2(window.isValid(), m_log.constData());
        EmailMainView *form = modelOf<EmailLoginVC>(window.size())->mianView();
        type(window, form->phoneText, "road@example.org");
        sendCodeAndCountDown(window, form->codeBtn, "/api/Member/SendEmail", true);
        QCOMPARE(backend->requestsTo("/api/Member/SendEmail").first().query.queryItemValue("email", QUrl::FullyDecoded),
                 QString("road@example.org"));
        type(window, form->codeText, "554433");
        click(window, form->loginBtn);
        signedInAtHome();
        QCOMPARE(backend->requestsTo("/api/Member/NewLogin").first().json().value("type").toInt(), 10);
        secretsStayOutOfTheLog({"554433", "TICKET-X"});
    }

    // "注册账号" on the sign-in page, the form, home.
    void accountRegistrationRoad() {
        QRect window = openFromSignIn([](LoginPwdView *f) { return f->registerLab; }, "RegisterVC");
        QVERIFY2(window.isValid(), m_log.constData());
        RegisterMainView *form = modelOf<RegisterVC>(window.size())->mianView();
        type(window, form->phoneText, "roadster");
        type(window, form->codeText, "k4p9");
        type(window, form->pwdText, "Pass9word");
        type(window, form->pwdAText, "Pass9word");
        click(window, form->loginBtn);
        signedInAtHome();
        QCOMPARE(backend->requestsTo("/api/Member/Regiest").first().json(),
                 (QJsonObject{{"account", "roadster"},
                              {"password", "Pass9word"},
                              {"osRegister", "mac-official"},
                              {"verificationCode", "k4p9"}}));
        secretsStayOutOfTheLog({"Pass9word", "k4p9"});
    }

    // On from account registration by its link: the SMS code, its countdown, home.
    void phoneRegistrationRoad() {
        QRect window = openFromSignIn([](LoginPwdView *f) { return f->registerLab; }, "RegisterVC");
        QVERIFY2(window.isValid(), m_log.constData());
        click(window, modelOf<RegisterVC>(window.size())->mianView()->rigsterPLab);
        QVERIFY2(waitForLog("main window shows RegisterPhoneVC"), m_log.constData());
        window = mainWindow(QSize(800, 550));
        RegisterPhoneMainView *form = modelOf<RegisterPhoneVC>(window.size())->mianView();
        type(window, form->phoneText, "13698765432");
        sendCodeAndCountDown(window, form->codeBtn, "/api/Member/sendcode");
        QCOMPARE(backend->requestsTo("/api/Member/sendcode").first().query.queryItemValue("country"), QString("86"));
        type(window, form->codeText, "112358");
        type(window, form->pwdText, "Pw13579");
        type(window, form->pwdAText, "Pw13579");
        click(window, form->loginBtn);
        signedInAtHome();
        QCOMPARE(backend->requestsTo("/api/Member/MobileRegiest").first().json().value("account").toString(),
                 QString("13698765432"));
        secretsStayOutOfTheLog({"112358", "Pw13579"});
    }

    // "忘记密码?", the SMS code, the new password: back on the sign-in page with the number kept.
    void recoveryRoad() {
        QRect window = openFromSignIn([](LoginPwdView *f) { return f->forgetLab; }, "ForgetPwdVC");
        QVERIFY2(window.isValid(), m_log.constData());
        ForgetPwdView *form = modelOf<ForgetPwdVC>(window.size())->mianView();
        type(window, form->phoneText, "13511112222");
        sendCodeAndCountDown(window, form->codeBtn, "/api/Member/sendcode");
        type(window, form->codeText, "777001");
        type(window, form->pwdText, "Fresh2Pw");
        type(window, form->pwdAText, "Fresh2Pw");
        click(window, form->loginBtn);
        QVERIFY2(waitForLog("main window shows LoginVC"), m_log.constData());
        QCOMPARE(backend->requestsTo("/api/Member/forgetpassword").first().json(),
                 (QJsonObject{{"country", "86"}, {"mobile", "13511112222"}, {"code", "777001"}, {"password", "Fresh2Pw"}}));
        QVERIFY(waitUntil([&] { return stored().value("login_user").toString() == "13511112222"; }));
        QVERIFY(!stored().contains("userInfo"));
        secretsStayOutOfTheLog({"777001", "Fresh2Pw"});
    }
};

VELQO_TEST(TestSignInRoadsUnderX)
#include "TestSignInRoadsUnderX.moc"
