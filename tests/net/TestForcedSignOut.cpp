#include <QTest>

#include "NetFixture.h"
#include "support/TestRegistry.h"

namespace {

// Counts the sign-in pages put into the main window: one per forced sign-out.
class SignInPageCounter : public QObject {
public:
    int count = 0;
    explicit SignInPageCounter(QWidget *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::ChildAdded &&
            qobject_cast<LoginVC *>(static_cast<QChildEvent *>(event)->child()))
            ++count;
        return false;
    }
};

const QByteArray kElsewhere = R"({"isSucceed":"false","message":"您的账号已在其他设备登录"})";

FakeBackend::Reply refusal(int status) {
    return {status, status == 401 ? QByteArray("Unauthorized") : kElsewhere,
            status == 401 ? "text/plain" : "application/json"};
}

} // namespace

class TestForcedSignOut : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A backend that refuses every request, the sign-in page's own included: many replies in
    // flight sign out once, and the sign-in page that follows never signs out again.
    void refusingBackendSignsOutOnce_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("HTTP 401") << 401;
        QTest::newRow("signed in elsewhere") << 200;
    }
    void refusingBackendSignsOutOnce() {
        QFETCH(int, status);
        NetFixture f;
        SignInPageCounter pages(NetFixture::mainWindow());
        f.backend.setFallback([status](const FakeBackend::Request &) { return refusal(status); });
        NetFixture::signIn();

        constexpr int kInFlight = 12;
        int done = 0;
        for (int i = 0; i < kInFlight; ++i)
            FNetworkTool::shared().request(QString("/api/r%1").arg(i), HttpMethod::GET, {},
                                           [&done](const FResult &) { ++done; });
        QVERIFY(TestHelpers::waitUntil([&] { return done == kInFlight; }, 10000));
        QCOMPARE(pages.count, 1);
        QVERIFY(!NetFixture::signedIn());

        // The sign-in page's own requests (picture code, version, contact) are refused too.
        QVERIFY(TestHelpers::waitUntil(
            [&] { return f.backend.requestsTo("/api/Member/GetNewCode").size() >= 1; }));
        f.backend.clearRequests();
        int pageDone = 0;
        FNetworkTool::shared().request(
            "/api/Member/GetNewCode", HttpMethod::GET, {}, [&pageDone](const FResult &) { ++pageDone; },
            RequestSource::signInPage);
        QVERIFY(TestHelpers::waitUntil([&] { return pageDone == 1; }));
        f.settle();
        QCOMPARE(pages.count, 1);
        QVERIFY(NetFixture::showsSignIn());
    }

    // Whether one refused reply signs out depends on the sign-in its request was sent under.
    void refusalCountsOnlyForTheCurrentSignIn_data() {
        QTest::addColumn<QVariant>("tokenWhenSent"); // null: signed out
        QTest::addColumn<QVariant>("tokenWhenAnswered");
        QTest::addColumn<bool>("fromSignInPage");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("same sign-in") << QVariant("a") << QVariant("a") << false << true;
        QTest::newRow("sent while signed out") << QVariant() << QVariant("a") << false << false;
        QTest::newRow("sent before a new sign-in") << QVariant("a") << QVariant("b") << false << false;
        QTest::newRow("signed out meanwhile") << QVariant("a") << QVariant() << false << false;
        QTest::newRow("the sign-in page's own") << QVariant("a") << QVariant("a") << true << false;
    }
    void refusalCountsOnlyForTheCurrentSignIn() {
        QFETCH(QVariant, tokenWhenSent);
        QFETCH(QVariant, tokenWhenAnswered);
        QFETCH(bool, fromSignInPage);
        QFETCH(bool, signsOut);
        NetFixture f;
        SignInPageCounter pages(NetFixture::mainWindow());
        f.backend.setFallback([](const FakeBackend::Request &) { return refusal(401); });
        const auto storeToken = [](const QVariant &token) {
            if (token.isNull())
                UserDefaults::standard().remove("login_token");
            else
                NetFixture::signIn(token.toString());
        };
        storeToken(tokenWhenSent);
        // The reply is read in a later turn of the event loop, after the token is changed.
        const FResult r = f.wait([&](FCompletion c) {
            FNetworkTool::shared().request("/api/x", HttpMethod::GET, {}, c,
                                           fromSignInPage ? RequestSource::signInPage : RequestSource::page);
            storeToken(tokenWhenAnswered);
        });
        QCOMPARE(r.httpStatus, std::optional<int>(401));
        f.settle();
        QCOMPARE(pages.count, signsOut ? 1 : 0);
        QCOMPARE(UserDefaults::standard().contains("login_token"), !signsOut && !tokenWhenAnswered.isNull());
    }
};

VELQO_TEST(TestForcedSignOut)
#include "TestForcedSignOut.moc"
