// WeChat sign-in from the sign-in page: the QR panel, the stand-in authorisation page in an
// offscreen web view, the redirect to the callback address, and home.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/FNetworkTool.h"
#include "core/UserBaseModel.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/WebShell.h"
#include "SignInTestData.h"
#include "signin/CounstomImgBtnView.h"
#include "signin/LoginMianView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginVC.h"
#include "signin/WechatLoginCoordinator.h"
#include "signin/WechatLoginView.h"
#include "support/FakeBackend.h"
#include "support/StderrCapture.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressIndicator.h"

namespace {
using StateKind = WechatLoginState::Kind;
using Redirect = FakeBackend::WechatStandIn::Redirect;


} // namespace

class TestWechatSignIn : public QObject {
    Q_OBJECT

    FakeBackend *backend = nullptr;
    std::unique_ptr<AppDelegate> app;

    QWidget *content() const { return app->window()->contentViewController(); }
    bool onHome() const { return qobject_cast<HomeVC *>(content()) != nullptr; }

    LoginVC *signInPage() {
        app->launch();
        app->showLoginOrHome();
        return qobject_cast<LoginVC *>(content());
    }

    // The sign-in page with the WeChat panel opened by a click on its entry.
    WechatLoginView *openPanel(LoginVC *login) {
        QTest::mouseClick(login->mianView()->pwdView->wechatLab, Qt::LeftButton);
        return login->wechatLoginView();
    }

    // The panel once the stand-in QR page is on screen (the overlay gone).
    bool qrShown(WechatLoginView *panel) {
        return TestHelpers::waitUntil(
            [&] { return panel && panel->webView() && panel->statusOverlay()->isHidden(); }, 20000);
    }

    bool failedWith(WechatLoginView *panel, const QString &message) {
        return TestHelpers::waitUntil([&] { return panel->statusLabel()->text() == message; }, 20000) &&
               panel->statusOverlay()->isVisible() && panel->refreshButton()->isEnabled() &&
               panel->refreshButton()->text() == QString("重新获取二维码") &&
               panel->instructionLabel()->text() == QString("请重新获取二维码后再试") && !panel->webView();
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        backend = new FakeBackend;
        FNetworkTool::setBaseHost(backend->baseUrl());
        qputenv("VELQO_STATIC_BASE", "");
        backend->replySuccess("/api/Member/GetNewCode", "");
        backend->replySuccess("/api/Member/getuserinfo", kAliceProfile);
        app = std::make_unique<AppDelegate>();
    }

    void cleanup() {
        app.reset();
        delete backend;
        backend = nullptr;
        TestHelpers::drainMainQueue(50);
    }

    // The entry opens the panel over the page; the stand-in QR page shows in it, sends the
    // browser to the callback address, and the code brings the user home with token and
    // profile stored. The callback address itself is never loaded; code, token and state stay
    // out of the log.
    void qrCodeToHome() {
        StderrCapture log;
        backend->serveWechatSignIn({.redirectAfterMs = 1500});
        LoginVC *login = signInPage();
        QVERIFY(login);
        WechatLoginView *panel = openPanel(login);
        QVERIFY(panel);
        QCOMPARE(panel->geometry(), login->rect());
        QCOMPARE(panel->titleLabel()->text(), QString("微信登录"));
        QVERIFY(TestHelpers::waitUntil(
            [&] { return !backend->requestsTo(FakeBackend::wechatPagePath()).isEmpty(); }, 60000));
        QVERIFY(qrShown(panel));
        QCOMPARE(panel->instructionLabel()->text(), QString("请使用微信扫一扫登录"));
        QVERIFY(panel->refreshButton()->isEnabled());
        // The view holds the stand-in QR page (web content does not show on an offscreen grab),
        // and the grab shows the white card over the dimmed sign-in page.
        QVariant qrOnPage;
        panel->webView()->evaluateJavaScript("document.getElementById('qr') !== null",
                                             [&](const QVariant &v) { qrOnPage = v; });
        QVERIFY(TestHelpers::waitUntil([&] { return qrOnPage.isValid(); }));
        QCOMPARE(qrOnPage.toBool(), true);
        const QImage shot = login->grab().toImage();
        const QPoint card = panel->panel()->mapTo(login, QPoint(10, 100));
        const QPoint dimmed = panel->mapTo(login, QPoint(5, 5));
        QCOMPARE(shot.pixelColor(card * shot.devicePixelRatio()), QColor(Qt::white));
        QVERIFY(shot.pixelColor(dimmed * shot.devicePixelRatio()).lightness() < 230);
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 20000));
        const auto logins = backend->requestsTo("/api/Member/NewLogin");
        QCOMPARE(logins.size(), 1);
        QCOMPARE(logins.first().json(),
                 (QJsonObject{{"type", 20}, {"wechatCode", "wx-code-1"}, {"osRegister", "mac-official"}}));
        const auto profiles = backend->requestsTo("/api/Member/getuserinfo");
        QCOMPARE(profiles.size(), 1);
        QCOMPARE(profiles.first().header("Authorization"), QString("Bearer wx-token-1"));
        QCOMPARE(UserDefaults::standard().string("login_token"), QString("wx-token-1"));
        QCOMPARE(UserBaseModel::stored().value_or(UserBaseModel{}).userId, QString("42"));
        QCOMPARE(app->window()->styleMask(), int(MainWindow::standard));
        QCOMPARE(app->window()->backgroundColor(), QColor(Qt::white));
        QVERIFY(backend->requestsTo("/wechat/callback").isEmpty());
        const QByteArray out = log.text();
        for (const char *secret : {"wx-code-1", "wx-token-1", "wx-state-1"})
            QVERIFY2(!out.contains(secret), secret);
    }

    // The redirect reached by a server redirect or through a new window is caught the same way.
    void otherRedirects_data() {
        QTest::addColumn<int>("redirect");
        QTest::newRow("server redirect") << int(Redirect::server);
        QTest::newRow("new window") << int(Redirect::newWindow);
    }
    void otherRedirects() {
        QFETCH(int, redirect);
        backend->serveWechatSignIn({.redirect = Redirect(redirect)});
        LoginVC *login = signInPage();
        QVERIFY(openPanel(login));
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 20000));
        QCOMPARE(backend->requestsTo("/api/Member/NewLogin").size(), 1);
        QVERIFY(backend->requestsTo("/wechat/callback").isEmpty());
    }

    // A redirect to the callback address without exactly one code and this attempt's state
    // ends the page with a failure: nothing is exchanged, nothing stored.
    void forgedOrBrokenRedirects_data() {
        QTest::addColumn<QString>("query");
        QTest::newRow("other state") << "code=wx-code-1&state=other";
        QTest::newRow("no state") << "code=wx-code-1";
        QTest::newRow("state in other case") << "code=wx-code-1&state=WX-STATE-1";
        QTest::newRow("two states") << "code=wx-code-1&state=wx-state-1&state=wx-state-1";
        QTest::newRow("two codes") << "code=wx-code-1&code=x&state=wx-state-1";
        QTest::newRow("no code") << "state=wx-state-1";
    }
    void forgedOrBrokenRedirects() {
        QFETCH(QString, query);
        backend->serveWechatSignIn({.redirectAfterMs = 100, .callbackQuery = query});
        LoginVC *login = signInPage();
        WechatLoginView *panel = openPanel(login);
        QVERIFY(panel);
        QVERIFY(failedWith(panel, "微信授权未完成或校验失败，请重新获取二维码"));
        TestHelpers::drainMainQueue(200);
        QVERIFY(backend->requestsTo("/api/Member/NewLogin").isEmpty());
        QVERIFY(backend->requestsTo("/wechat/callback").isEmpty());
        QCOMPARE(content(), login);
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
    }

    // A QR page that fails to load shows the failure; refreshing starts a new attempt that can
    // succeed.
    void pageFailsThenRefresh_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("HTTP 404") << 404;
        QTest::newRow("HTTP 500") << 500;
        QTest::newRow("nobody listening") << 0;
    }
    void pageFailsThenRefresh() {
        QFETCH(int, status);
        backend->serveWechatSignIn({});
        if (status)
            backend->replyRaw(FakeBackend::wechatPagePath(), status, "<html>gone</html>", "text/html");
        else
            backend->replySuccess("/api/Member/LoadWechatLogin",
                                  "http://127.0.0.1:1/qr?redirect_uri=http%3A%2F%2F127.0.0.1%3A1%2Fcb&state=s");
        LoginVC *login = signInPage();
        WechatLoginView *panel = openPanel(login);
        QVERIFY(panel);
        QVERIFY(failedWith(panel, "二维码网页加载失败，请检查网络后重新获取"));
        QCOMPARE(login->wechatCoordinator()->state().kind, StateKind::failed);

        backend->serveWechatSignIn({});
        QTest::mouseClick(panel->refreshButton(), Qt::LeftButton);
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 20000));
        QCOMPARE(backend->requestsTo("/api/Member/LoadWechatLogin").size(), 2);
    }

    // Esc closes the panel and ends the attempt; other keys do nothing. A second WeChat click
    // while the panel is up does nothing; after closing, a click builds a new panel and attempt.
    void panelControls() {
        backend->serveWechatSignIn({.redirectAfterMs = 60000});
        LoginVC *login = signInPage();
        WechatLoginView *panel = openPanel(login);
        QVERIFY(qrShown(panel));
        QPointer<WechatLoginCoordinator> attempt(login->wechatCoordinator());
        login->handleMainViewAction(5);
        QCOMPARE(login->wechatLoginView(), panel);
        QCOMPARE(login->wechatCoordinator(), attempt.data());

        QTest::keyClick(panel, Qt::Key_A);
        QCOMPARE(login->wechatLoginView(), panel);
        QTest::keyClick(panel, Qt::Key_Escape);
        QVERIFY(!login->wechatLoginView());
        QVERIFY(!login->wechatCoordinator());
        QVERIFY(TestHelpers::waitUntil([&] { return !attempt; }));
        QCOMPARE(content(), login);

        WechatLoginView *second = openPanel(login);
        QVERIFY(second);
        QVERIFY(login->wechatCoordinator());
        QVERIFY(qrShown(second));
        QTest::mouseClick(second->closeButton(), Qt::LeftButton);
        QVERIFY(!login->wechatLoginView());
    }

    // Refresh while the QR page loads: the old web view is let go, and only the new page counts.
    void refreshWhileLoading() {
        backend->serveWechatSignIn({.redirectAfterMs = 800});
        LoginVC *login = signInPage();
        WechatLoginView *panel = openPanel(login);
        QVERIFY(TestHelpers::waitUntil([&] { return panel->webView() != nullptr; }));
        QPointer<WebShell> first(panel->webView());
        QTest::mouseClick(panel->refreshButton(), Qt::LeftButton);
        QVERIFY(!panel->refreshButton()->isEnabled());
        QCOMPARE(panel->statusLabel()->text(), QString("正在获取二维码…"));
        QVERIFY(TestHelpers::waitUntil([&] { return !first; }));
        QVERIFY(TestHelpers::waitUntil([&] { return onHome(); }, 20000));
        QCOMPARE(backend->requestsTo("/api/Member/LoadWechatLogin").size(), 2);
        QCOMPARE(backend->requestsTo("/api/Member/NewLogin").size(), 1);
    }

    // Closed while the profile is on its way: the attempt's late replies change nothing.
    void closedWhileSigningIn() {
        backend->serveWechatSignIn({.redirectAfterMs = 100});
        backend->hang("/api/Member/getuserinfo");
        LoginVC *login = signInPage();
        WechatLoginView *panel = openPanel(login);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return !backend->requestsTo("/api/Member/getuserinfo").isEmpty(); }, 20000));
        QCOMPARE(panel->statusLabel()->text(), QString("扫码成功，正在登录…"));
        QVERIFY(!panel->refreshButton()->isEnabled());
        panel->closeByUser();
        TestHelpers::drainMainQueue(300);
        QCOMPARE(content(), login);
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        QVERIFY(!UserBaseModel::stored());
    }
};

VELQO_TEST(TestWechatSignIn)
#include "TestWechatSignIn.moc"
