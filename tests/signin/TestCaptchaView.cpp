#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

#include "platform/web/WebShell.h"
#include "signin/CaptchaView.h"
#include "signin/CaptchaViewDelegate.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
struct Owner : CaptchaViewDelegate {
    QList<QJsonObject> messages;
    int closes = 0;
    void captchaViewDidReceiveMessage(CaptchaView *, const QJsonObject &m) override { messages << m; }
    void captchaViewDidClose(CaptchaView *) override { ++closes; }
};

const QByteArray kPage = R"(<html><body>captcha
<iframe src="/frame"></iframe></body></html>)";
// The subframe tries the bridge on its own window and through its parent's.
const QByteArray kFrame = R"(<html><body><script>
try { window.webkit.messageHandlers.captchaHandler.postMessage({type: "success", data: {validate: "FRAME"}}); } catch (e) {}
</script></body></html>)";

// The page's answers may come after a wait gave up: they land in state of their own.
bool runJs(WebShell *shell, const QString &js) {
    auto done = std::make_shared<bool>(false);
    shell->view()->page()->runJavaScript(js, [done](const QVariant &) { *done = true; });
    return TestHelpers::waitUntil([done] { return *done; }, 60000);
}

bool bridgeReady(WebShell *shell) {
    return TestHelpers::waitUntil(
        [&] {
            auto answer = std::make_shared<std::optional<QVariant>>();
            shell->view()->page()->runJavaScript("typeof window.sendMessageToNative",
                                                 [answer](const QVariant &r) { *answer = r; });
            TestHelpers::waitUntil([answer] { return answer->has_value(); }, 2000);
            return answer->value_or(QVariant()).toString() == "function";
        },
        20000);
}
} // namespace

class TestCaptchaView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Over a sign-in page the captcha's page fills its box but for the ✕'s band and column,
    // the ✕ sits in the top-right corner, and the dimming layer lies under the captcha: a
    // press on the page or on the ✕ reaches them, one elsewhere meets the dimming layer.
    void theCaptchaTakesThePressesOverTheDimmedPage() {
        qputenv("VELQO_CAPTCHA_URL", "");
        QWidget window;
        window.resize(1000, 550);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        auto *field = new QWidget(page);
        field->setGeometry(600, 100, 300, 40);
        Owner owner;
        // As the sign-in pages lay it: 330 × 240, centred 15 right of and 15 above the page's centre.
        auto *captcha = new CaptchaView(page);
        captcha->setDelegate(&owner);
        captcha->setGeometry(350, 140, 330, 240);
        captcha->show();
        captcha->raise();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(captcha->geometry(), QRect(350, 140, 330, 240));
        QCOMPARE(captcha->webView()->geometry(), QRect(0, 30, 300, 210));
        QCOMPARE(captcha->webView()->view()->size(), QSize(300, 210));
        QCOMPARE(captcha->closeButton()->geometry(), QRect(300, 0, 30, 30));

        const QPoint pageCentre = captcha->mapTo(&window, QPoint(150, 135));
        QVERIFY(captcha->webView()->isAncestorOf(window.childAt(pageCentre)));
        QCOMPARE(window.childAt(captcha->mapTo(&window, QPoint(315, 15))), captcha->closeButton());
        QCOMPARE(window.childAt(field->mapTo(&window, QPoint(5, 5))), captcha->dimmingLayer());
        QCOMPARE(captcha->dimmingLayer()->geometry(), page->rect());

        // The ✕ closes the captcha; its owner removes it and the page takes presses again.
        QTest::mouseClick(captcha->closeButton(), Qt::LeftButton);
        QCOMPARE(owner.closes, 1);
        QVERIFY(!captcha->dimmingLayer());
        delete captcha;
        QCOMPARE(window.childAt(field->mapTo(&window, QPoint(5, 5))), field);
        qunsetenv("VELQO_CAPTCHA_URL");
    }

    // The ✕ stands on the captcha's own white band and column, not over the sign-in page's
    // fields behind it ("+86" on the phone page lies just there).
    void theCloseButtonStandsOnTheCaptcha() {
        qputenv("VELQO_CAPTCHA_URL", "");
        QWidget window;
        window.resize(1000, 550);
        auto *page = new QWidget(&window);
        page->setGeometry(window.rect());
        page->setAutoFillBackground(true);
        auto *code = new QLabel(QStringLiteral("+86"), page);
        code->setGeometry(640, 130, 60, 40);
        QPalette dark = code->palette();
        dark.setColor(QPalette::Window, Qt::black);
        code->setPalette(dark);
        code->setAutoFillBackground(true);
        auto *captcha = new CaptchaView(page);
        captcha->setGeometry(350, 140, 330, 240);
        captcha->show();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QImage shot = window.grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        const QRect close = captcha->closeButton()->geometry();
        // The band left of the ✕, the column under it, and the ✕'s own corners.
        const QList<QPoint> points = {{5, 5},
                                      {150, 15},
                                      {295, 28},
                                      {315, 100},
                                      {315, 235},
                                      {close.left() + 1, 1},
                                      {close.right() - 1, 1},
                                      {close.left() + 1, close.bottom() - 1}};
        for (const QPoint &p : points) {
            const QPoint at = captcha->mapTo(&window, p) * dpr;
            QVERIFY2(
                shot.pixelColor(at) == QColor(Qt::white),
                qPrintable(
                    QStringLiteral("at %1,%2: %3").arg(p.x()).arg(p.y()).arg(shot.pixelColor(at).name())));
        }
        delete captcha;
        qunsetenv("VELQO_CAPTCHA_URL");
    }

    void messagesFromTheCaptchaPage() {
        FakeBackend backend;
        backend.replyRaw("/", 200, kPage, "text/html");
        backend.replyRaw("/frame", 200, kFrame, "text/html");
        qputenv("VELQO_CAPTCHA_URL", (backend.baseUrl() + "/").toUtf8());

        QWidget window;
        window.resize(800, 550);
        Owner owner;
        auto *captcha = new CaptchaView(&window);
        captcha->setDelegate(&owner);
        captcha->setGeometry(250, 140, 330, 240);
        window.show();
        QVERIFY(captcha->dimmingLayer());
        QCOMPARE(captcha->dimmingLayer()->geometry(), window.rect());
        window.resize(900, 600);
        QCOMPARE(captcha->dimmingLayer()->geometry(), window.rect());

        QVERIFY(bridgeReady(captcha->webView()));
        QVERIFY(TestHelpers::waitUntil([&] { return backend.requestsTo("/frame").size() == 1; }));
        TestHelpers::drainMainQueue(300);
        QCOMPARE(owner.messages.size(), 0); // the subframe's post went nowhere

        // A text holding the object counts as the object.
        QVERIFY(runJs(captcha->webView(),
                      R"(sendMessageToNative(JSON.stringify({type: "success", data: {validate: "T-1"}})))"));
        QVERIFY(TestHelpers::waitUntil([&] { return owner.messages.size() == 1; }));
        QCOMPARE(owner.messages.first().value("data").toObject().value("validate").toString(),
                 QString("T-1"));
        QVERIFY(TestHelpers::waitUntil([&] { return captcha->dimmingLayer() == nullptr; }));
        QCOMPARE(owner.closes, 0);

        QVERIFY(runJs(captcha->webView(), R"(sendMessageToNative({type: "captchaCancel"}))"));
        QVERIFY(TestHelpers::waitUntil([&] { return owner.closes == 1; }));
        QVERIFY(runJs(captcha->webView(), R"(sendMessageToNative("close"))"));
        QVERIFY(TestHelpers::waitUntil([&] { return owner.closes == 2; }));
        QVERIFY(runJs(captcha->webView(), R"(sendMessageToNative("hello"); sendMessageToNative(42))"));
        TestHelpers::drainMainQueue(300);
        QCOMPARE(owner.closes, 2);
        QCOMPARE(owner.messages.size(), 2);

        // The main frame moved to another origin: its posts are ignored.
        bool loaded = false;
        QObject::connect(captcha->webView(), &WebShell::loadFinished, captcha, [&] { loaded = true; });
        captcha->webView()->setHtml("<html><body>elsewhere</body></html>", QUrl("http://other.invalid/"));
        QVERIFY(TestHelpers::waitUntil([&] { return loaded; }, 60000));
        QVERIFY(bridgeReady(captcha->webView()));
        QVERIFY2(captcha->webView()->url().host() != "127.0.0.1",
                 qPrintable(captcha->webView()->url().toString()));
        QVERIFY(runJs(
            captcha->webView(),
            R"(sendMessageToNative({type: "success", data: {validate: "EVIL"}}); sendMessageToNative("close"))"));
        TestHelpers::drainMainQueue(500);
        QCOMPARE(owner.messages.size(), 2);
        QCOMPARE(owner.closes, 2);

        // The ✕ closes as well.
        QTest::mouseClick(captcha->closeButton(), Qt::LeftButton);
        QCOMPARE(owner.closes, 3);
        qunsetenv("VELQO_CAPTCHA_URL");
    }
};

VELQO_TEST(TestCaptchaView)
#include "TestCaptchaView.moc"
