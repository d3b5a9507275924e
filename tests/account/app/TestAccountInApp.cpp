// The account pages of the built application on the test run's X server (VELQO_TEST_DISPLAY:
// it takes that server's lock, as it moves the pointer and covers the screen), signed in, against
// the stand-in backend, the stand-in speech service, the private sound server and a private
// Secret Service: what the user sees is read off the screen.
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <memory>

#include "account/FeekBackView.h"
#include "account/FeekTextFieldView.h"
#include "account/MeMainView.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/RememberedAccount.h"
#include "core/UserBaseModel.h"
#include "core/VersionModel.h"
#include "home/VersionMianVC.h"
#include "live/LiveLanguageRules.h"
#include "live/TranslateOptionView.h"
#include "platform/audio/PcmPlayer.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/keychain/Keychain.h"
#include "platform/ocr/OcrLanguages.h"
#include "platform/ocr/TextRecognizer.h"
#include "support/AppUnderX.h"
#include "support/AsrStandIn.h"
#include "support/FakeBackend.h"
#include "support/FakeSpeechService.h"
#include "support/PrivateSecretService.h"
#include "support/PulseFixture.h"
#include "support/ServiceKeyCipher.h"
#include "support/StandInLanguages.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "support/XTestClient.h"
#include "uikit/HomeItemCell.h"
#include "uikit/HomeMainItemView.h"
#include "uikit/HomeTipView.h"

using TestHelpers::waitUntil;

namespace {

const QString kAccount = QStringLiteral("13800000000");
const QString kNickName = QStringLiteral("小明");
const QString kPassword = QStringLiteral("pw-secret-7");
const QString kToken = QStringLiteral("token-secret-9");
const QString kMic = QStringLiteral("velqo_app_mic");

// Where home puts its pages: below the 50-high header, right of the 180-wide sidebar.
constexpr int kHeader = 50;
constexpr int kSidebar = 180;
const QSize kHomeWindow(1000, 600);
const QSize kSignInWindow(1000, 550);
const QSize kLiveWindow(900, 200);

// The sidebar's entries, 148 × 43, 20 from its top and 10 apart.
QPoint sidebarEntry(int row) {
    return {kSidebar / 2, kHeader + 20 + row * (43 + 10) + 43 / 2};
}

QRect centred(const QSize &size, const QRect &in) {
    QRect r(QPoint(), size);
    r.moveCenter(in.center());
    return r;
}

QPoint centreIn(const QWidget *widget, const QWidget *ancestor) {
    return widget->mapTo(ancestor, widget->rect().center());
}

// Text read by the tesseract command, blanks removed.
QString tesseractText(const QImage &picture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
    QProcess tesseract;
    tesseract.start(QStringLiteral("tesseract"), {QStringLiteral("stdin"), QStringLiteral("stdout"), QStringLiteral("-l"),
                                                  QStringLiteral("chi_sim+eng"), QStringLiteral("--dpi"),
                                                  QStringLiteral("96")});
    tesseract.write(png);
    tesseract.closeWriteChannel();
    if (!tesseract.waitForFinished(60000))
        return QStringLiteral("(tesseract did not finish)");
    const QString text = QString::fromUtf8(tesseract.readAllStandardOutput()).remove(QLatin1Char(' '));
    // Nothing read: what the command said instead, for the failure message.
    return text.trimmed().isEmpty() ? QString::fromLocal8Bit(tesseract.readAllStandardError()) : text;
}

// The text on a picture of the screen, blanks removed. The application's recogniser finds
// nothing on some pictures that are mostly blank; those the tesseract command reads.
QString screenText(const QImage &picture) {
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const QImage larger = gray.scaled(gray.size() * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const TextRecognizer::Result read =
        TextRecognizer::shared().recognize(larger, OcrLanguages::packsFor(QStringLiteral("zh-Hans")));
    QString text;
    for (const RecognizedLine &line : read.lines)
        text += TextRecognizer::tidyLine(line.text).remove(QLatin1Char(' ')) + QLatin1Char('\n');
    return text.trimmed().isEmpty() ? tesseractText(larger) : text;
}

} // namespace

class TestAccountInApp : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSecretService> secrets;
    std::unique_ptr<PulseFixture> pulse;
    std::unique_ptr<FakeBackend> backend;
    std::unique_ptr<FakeSpeechService> speech;
    std::unique_ptr<AsrStandIn> shareServer;
    std::unique_ptr<AppUnderX> app;
    std::unique_ptr<XTestClient> user;
    AppUnderX::Window main;
    QString shots;

    // The main window's content as the screen shows it; kept under $VELQO_TEST_SHOTS when set.
    QImage grabMain(const QString &name) {
        const QImage picture = app->grabScreen(main.frame);
        if (!shots.isEmpty())
            picture.save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
        return picture;
    }
    // Waits until the area of the main window shows text (read off the screen); seen gets the
    // last reading.
    bool shows(const QRect &area, const QString &text, const QString &name, QString *seen) {
        return waitUntil([&] { return (*seen = screenText(grabMain(name).copy(area))).contains(text); }, 60000);
    }
    bool stopsShowing(const QRect &area, const QString &text, const QString &name, QString *seen) {
        return waitUntil([&] { return !(*seen = screenText(grabMain(name).copy(area))).contains(text); }, 60000);
    }
    void clickMain(const QPoint &p) { user->click(main.frame.x() + p.x(), main.frame.y() + p.y()); }
    // Clicks a point of the screen until done() holds: a window just shown, or one under a
    // loading overlay, may not take the first click.
    bool clickScreenUntil(const QPoint &p, const std::function<bool()> &done, int attemptMs = 2000) {
        for (int attempt = 0; attempt < 5; ++attempt) {
            user->click(p.x(), p.y());
            if (waitUntil(done, attemptMs))
                return true;
        }
        return false;
    }
    bool clickUntil(const QPoint &p, const std::function<bool()> &done) {
        return clickScreenUntil(main.frame.topLeft() + p, done);
    }

    // A tile of "更多工具" on the account page, as the page lays it out at its size in home.
    static QRect accountTileRect(int position) {
        MeMainView view;
        view.setGeometry(0, 0, 820, 550);
        view.layoutNow();
        const QWidget *cell = view.moreView()->cells().at(position);
        return QRect(cell->mapTo(&view, QPoint()) + QPoint(kSidebar, kHeader), cell->size());
    }
    static QPoint accountTile(int position) { return accountTileRect(position).center(); }
    void openAccountTile(int position) {
        const QByteArray clicked = QByteArray("home tile ") + QByteArray::number(position) + " clicked";
        const int before = int(app->log().count(clicked));
        QVERIFY2(clickUntil(accountTile(position), [&] { return app->log().count(clicked) > before; }),
                 app->log().constData());
    }
    void showAccountPage() {
        const int before = int(backend->requestsTo("/api/Member/getuserinfo").size());
        QVERIFY(clickUntil(sidebarEntry(1),
                           [&] { return backend->requestsTo("/api/Member/getuserinfo").size() > before; }));
    }
    // Clicks the backdrop of the overlay that covers home, beside its panel.
    void clickBackdrop() { clickMain({15, kHomeWindow.height() - 15}); }

    void startOnHome() {
        QVERIFY(app->start());
        QVERIFY2(app->waitForLog("main window shows HomeVC"), app->log().constData());
        const auto window = app->waitForWindow(kHomeWindow);
        QVERIFY2(window, app->log().constData());
        main = *window;
    }

    void seedSignedIn() {
        TestHelpers::resetUserDefaults();
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("toDayTime"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        defaults.setValue(QStringLiteral("login_token"), kToken);
        UserBaseModel profile;
        profile.account = kAccount;
        profile.nickName = kNickName;
        profile.userId = QStringLiteral("42");
        profile.hasPassword = true;
        UserBaseModel::store(profile);
        Defaults::set(DefaultsKeys::aiChatFlag(), false); // no docked AI page
        LiveLanguageRules::store(QStringLiteral("leftTcAIModel"), {"Y", "英语（美国）", "en-US", "en"});
        LiveLanguageRules::store(QStringLiteral("rightTcAIModel"), {"J", "简体中文", "zh-CN", "zh-Hans"});
        QVERIFY(Keychain::shared().storeNow(QString::fromLatin1(RememberedAccount::kPasswordAccount), kPassword));
        defaults.setValue(QString::fromLatin1(RememberedAccount::kAccountKey), kAccount);
        defaults.flush();
        QDir().mkpath(QFileInfo(app->defaultsFile()).absolutePath());
        QVERIFY(QFile::copy(defaults.filePath(), app->defaultsFile()));
    }

    void serveBackend() {
        backend = std::make_unique<FakeBackend>();
        // Home's start-up requests and anything else not scripted: an empty success.
        backend->setFallback([](const FakeBackend::Request &) {
            return FakeBackend::Reply{200, QJsonDocument(FakeBackend::envelope(true, "ok", QJsonValue())).toJson()};
        });
        backend->replySuccess("/api/Member/getuserinfo",
                              QJsonObject{{"id", 42}, {"account", kAccount}, {"nickName", kNickName},
                                          {"avatar", ""}, {"hasPassword", true}});
        backend->setHandler("/api/sysconfig/getbycode", [](const FakeBackend::Request &r) {
            const QString code = r.query.queryItemValue("code");
            const QJsonArray result =
                code == "WEBSITE" ? QJsonArray{QJsonObject{{"value", "https://velqo.example/app"}}} : QJsonArray{};
            return FakeBackend::Reply{200, QJsonDocument(FakeBackend::envelope(true, "ok", result)).toJson()};
        });
        backend->replySuccess("/api/sysversion/getversion",
                              QJsonObject{{"version", VersionModel::runningVersion()}, {"content", ""}, {"package", ""}});
        backend->setHandler("/api/language/getlist", [](const FakeBackend::Request &) {
            return FakeBackend::Reply{
                200, QJsonDocument(FakeBackend::envelope(true, "ok", standInEnglishAndChinese())).toJson()};
        });
        backend->replySuccess("/api/SecretKey/GetTokenV2",
                              QJsonObject{{"key", ServiceKeyCipher::encrypt("speech-token")},
                                          {"area", "eastasia"},
                                          {"expires", 480}});
        backend->replySuccess("/api/Ai/GetPolish", "你好！");
        app->setEnvironment("VELQO_API_BASE", backend->baseUrl());
        app->setEnvironment("VELQO_TRANSLATE_BASE", backend->baseUrl());
    }

private Q_SLOTS:
    void initTestCase() {
        if (const QString missing = AppUnderX::missing(); !missing.isEmpty())
            QSKIP(qPrintable("needs " + missing));
        if (!PulseFixture::haveTestServer())
            QSKIP("needs the private sound server of scripts/test");
        shots = qEnvironmentVariable("VELQO_TEST_SHOTS");

        secrets = std::make_unique<PrivateSecretService>();
        QVERIFY2(secrets->start(), qPrintable(secrets->error()));
        qputenv("DBUS_SESSION_BUS_ADDRESS", secrets->busAddress().toUtf8());
        ServiceKeyCipher::useTestKey();

        // The live page's sound: the loopback an installation adds, and a microphone.
        pulse = std::make_unique<PulseFixture>();
        QVERIFY(PulseFixture::installLoopback());
        QVERIFY(pulse->loadInput(kMic, "App Test Mic", "microphone") != UINT32_MAX);
        PulseFixture::pactl({"set-default-source", kMic});

        app = std::make_unique<AppUnderX>();
        serveBackend();
        speech = std::make_unique<FakeSpeechService>();
        speech->useForSpeech();
        shareServer = std::make_unique<AsrStandIn>();
        app->setEnvironment("VELQO_LIVE_SHARE_WS", shareServer->hostSetting());
        seedSignedIn();

        user = std::make_unique<XTestClient>(AppUnderX::display());
        QVERIFY(user->ok());
        startOnHome();
    }

    // A test that failed half-way may leave a card open: the next starts from a fresh home.
    void cleanup() {
        if (QTest::currentTestFailed())
            startOnHome();
    }

    void cleanupTestCase() {
        if (app && !shots.isEmpty()) {
            QFile log(shots + QStringLiteral("/app.log"));
            if (log.open(QIODevice::WriteOnly))
                log.write(app->log());
        }
        if (app)
            app->stop();
        pulse.reset();
    }

    void accountPageShowsTheStoredProfile() {
        showAccountPage();
        // The stored name, drawn white on the header band right of the avatar (the band itself
        // has no white). While the page comes in, a white area may cover the band for a moment:
        // the check is on the settled page, two characters of 14 px, not a white block.
        const QRect name(kSidebar + 20 + 390 - 100 + 30 - 5, kHeader + 25, 200, 40);
        int white = 0;
        const bool nameShown = waitUntil([&] {
            const QImage band = grabMain("account").copy(name);
            white = 0;
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x)
                    white += band.pixelColor(x, y).lightness() > 240;
            return white > 20 && white < 600;
        }, 60000);
        QVERIFY2(nameShown, qPrintable(QStringLiteral("white pixels in the name's place: %1").arg(white)));
    }

    void eachToolOpensItsCard_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QRect>("panel"); // where the card lies in the window
        QTest::addColumn<QString>("shows");
        const QRect window(QPoint(), kHomeWindow);
        const QRect page(kSidebar, kHeader, 820, 550);
        QTest::newRow("history") << 0 << centred(QSize(600, 500), window) << "名称";
        // The share card's lower part: the account below the code.
        const QRect share = centred(QSize(300, 450), window).translated(0, -20);
        QTest::newRow("share") << 1 << QRect(share.x(), share.y() + 270, 300, 70) << "@" + kAccount;
        QTest::newRow("business") << 2 << centred(QSize(397, 300), window) << "微信扫码联系";
        QTest::newRow("service") << 3 << centred(QSize(397, 300), window) << "微信扫码联系";
        QTest::newRow("feedback") << 4 << centred(QSize(397, 500), window) << "联系方式";
        QTest::newRow("deletion") << 5 << centred(QSize(397, 255), page) << "注销后您的身份";
    }
    void eachToolOpensItsCard() {
        QFETCH(int, position);
        QFETCH(QRect, panel);
        QFETCH(QString, shows);
        const QString name = QStringLiteral("tile-%1").arg(position);
        showAccountPage();
        openAccountTile(position);
        QString seen;
        QVERIFY2(this->shows(panel, shows, name, &seen), qPrintable(seen));
        // Closed again: the confirmation by its cancel button, the others by their backdrop.
        if (position == 5) {
            HomeTipView tip;
            tip.setGeometry(0, 0, 820, 550);
            tip.layoutNow();
            clickMain(QPoint(kSidebar, kHeader) + centreIn(tip.noBtn(), &tip));
        } else {
            clickBackdrop();
        }
        QVERIFY2(stopsShowing(panel, shows, name + "-closed", &seen), qPrintable(seen));
    }

    // A live session run in the app, from the sound server to the stand-in speech service and
    // back, is listed in the history panel of the account page.
    void historyListsASessionOfTheLivePage() {
        // Home's first tool opens the floating subtitle window.
        clickMain(sidebarEntry(0));
        std::optional<AppUnderX::Window> live;
        QVERIFY2(clickUntil({kSidebar + 20 + 120, kHeader + 10 + 20 + 15 + 27},
                            [&] { return (live = app->waitForWindow(kLiveWindow, 0)).has_value(); }),
                 app->log().constData());
        QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/language/getlist").isEmpty(); }));
        TestHelpers::drainMainQueue(500); // the languages fill the bar

        // The start button, where the bar lays it out, 20 from the window's top.
        TranslateOptionView bar;
        bar.setAttribute(Qt::WA_DontShowOnScreen);
        bar.setGeometry(0, 0, 900, 40);
        bar.show();
        const QPoint start = live->frame.topLeft() + QPoint(40, 20 + 25 / 2 - 20) + centreIn(bar.startBtn(), &bar);
        // The bar takes clicks once the languages are in: click until the session asks for its token.
        QVERIFY2(clickScreenUntil(
                     start, [&] { return !backend->requestsTo("/api/SecretKey/GetTokenV2").isEmpty(); }, 3000),
                 app->log().constData());
        QVERIFY2(waitUntil([&] { return speech->connectionCount() == 1; }, 60000), app->log().constData());

        // Speech played on the computer reaches the service; its result comes back.
        PcmPlayer player;
        QVERIFY(player.play(PulseFixture::tone(440, 1500), 16000, 1).ok());
        QVERIFY(waitUntil([&] { return FakeSpeechService::loudestSample(speech->messagesOn(0)) > 3000; }, 60000));
        speech->sendTranslationPhrase(0, "hello", {{"zh-Hans", "你好"}});
        QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/Ai/GetPolish").isEmpty(); }, 60000));
        QTest::qWait(1100); // one tick of the clock
        if (!shots.isEmpty())
            app->grabScreen().save(shots + QStringLiteral("/live.png"));
        // While the session runs the clock reads "00:00:01" and the button sits further right.
        bar.timeLab()->setText(QStringLiteral("00:00:01"));
        QCoreApplication::sendPostedEvents(&bar, QEvent::LayoutRequest);
        const QPoint stop = live->frame.topLeft() + QPoint(40, 20 + 25 / 2 - 20) + centreIn(bar.startBtn(), &bar);
        QVERIFY2(clickScreenUntil(stop, [&] { return !speech->isOpen(0); }, 3000), app->log().constData());
        user->closeWindow(live->id.toUInt(nullptr, 16));
        QVERIFY(waitUntil([&] {
            for (const AppUnderX::Window &w : app->windows())
                if (w.frame.size() == kLiveWindow)
                    return false;
            return true;
        }));

        showAccountPage();
        openAccountTile(0);
        const QRect panel = centred(QSize(600, 500), QRect(QPoint(), kHomeWindow));
        QString seen;
        QVERIFY2(shows(panel, "传译(系统)", "history", &seen), qPrintable(seen));
        QVERIFY2(seen.contains(QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(seen));
        clickBackdrop();
        QVERIFY2(stopsShowing(panel, "传译(系统)", "history-closed", &seen), qPrintable(seen));
    }

    void feedbackReachesTheBackend() {
        backend->replySuccess("/api/message/AddMessage");
        openAccountTile(4);
        const QRect panel = centred(QSize(397, 500), QRect(QPoint(), kHomeWindow));
        QString seen;
        QVERIFY2(shows(panel, "联系方式", "feedback", &seen), qPrintable(seen));
        // The form as it lies over home.
        QWidget holder;
        holder.resize(kHomeWindow);
        FeekBackView form;
        form.attach(&holder);
        form.layoutNow();
        clickMain(centreIn(form.inputText(), &holder));
        user->type("good app");
        clickMain(centreIn(form.input1Text(), &holder));
        user->type(kAccount);
        clickMain(centreIn(form.sureBtn(), &holder));
        QVERIFY2(waitUntil([&] { return !backend->requestsTo("/api/message/AddMessage").isEmpty(); }),
                 app->log().constData());
        const QJsonObject sent = backend->requestsTo("/api/message/AddMessage").first().json();
        QCOMPARE(sent.value("content").toString(), QString("good app"));
        QCOMPARE(sent.value("mobile").toString(), kAccount);
        QVERIFY2(stopsShowing(panel, "联系方式", "feedback-sent", &seen), qPrintable(seen));
    }

    void updatePageShowsTheVersionState() {
        // The version line below the picture, in the middle of the page.
        const QRect pageArea(kSidebar + 240, kHeader + 185, 340, 50);
        QString seen;
        QVERIFY2(clickUntil(sidebarEntry(3),
                            [&] { return (seen = screenText(grabMain("update").copy(pageArea))).contains("当前版本"); }),
                 qPrintable(seen));
        QVERIFY2(seen.contains(VersionModel::runningVersion()), qPrintable(seen));
        backend->replySuccess("/api/sysversion/getversion",
                              QJsonObject{{"version", "99.0.0"}, {"content", "修复了翻译问题"},
                                          {"package", "https://velqo.example/velqo.deb"}, {"isForce", 0}});
        VersionMianVC page;
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(820, 550);
        page.show();
        const int before = int(backend->requestsTo("/api/sysversion/getversion").size());
        clickMain(QPoint(kSidebar, kHeader) + centreIn(page.sureBtn(), &page));
        QVERIFY(waitUntil([&] { return backend->requestsTo("/api/sysversion/getversion").size() > before; }));
        QVERIFY2(shows(QRect(QPoint(), kHomeWindow), "修复了翻译问题", "update-newer", &seen), qPrintable(seen));
        QVERIFY2(seen.contains("修复了翻译问题"), qPrintable(seen));
    }

    // Last: the account is gone afterwards.
    void deletionReturnsToSignInAndForgetsTheUser() {
        // A fresh start: still signed in, on home.
        backend->replySuccess("/api/sysversion/getversion",
                              QJsonObject{{"version", VersionModel::runningVersion()}, {"content", ""}, {"package", ""}});
        startOnHome();
        showAccountPage();
        openAccountTile(5);
        QString seen;
        QVERIFY2(shows(centred(QSize(397, 255), QRect(kSidebar, kHeader, 820, 550)), "注销后您的身份", "deletion", &seen),
                 qPrintable(seen));
        HomeTipView tip;
        tip.setGeometry(0, 0, 820, 550);
        tip.layoutNow();
        clickMain(QPoint(kSidebar, kHeader) + centreIn(tip.sureBtn(), &tip));
        QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/member/offuser").isEmpty(); }));
        QVERIFY2(app->waitForLog("main window shows LoginVC"), app->log().constData());
        QVERIFY(app->waitForWindow(kSignInWindow));

        // Nothing of the user in the defaults file (it reaches the file a moment later) …
        QByteArray stored;
        QVERIFY(waitUntil([&] {
            QFile f(app->defaultsFile());
            stored = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            return !stored.isEmpty() && !stored.contains("userInfo");
        }));
        for (const QString &trace : {kAccount, kNickName, kToken, kPassword, QString("login_token"), QString("login_user")})
            QVERIFY2(!stored.contains(trace.toUtf8()), qPrintable(trace + ": " + stored));
        // … nor in the keychain.
        QVERIFY(waitUntil([&] { return !Keychain::shared().readNow(QString::fromLatin1(RememberedAccount::kPasswordAccount)); }));
        main = *app->waitForWindow(kSignInWindow);
        grabMain("signin");
    }
};

VELQO_TEST(TestAccountInApp)
#include "TestAccountInApp.moc"
