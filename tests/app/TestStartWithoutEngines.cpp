// The built application starts without the web engine, the text recogniser's Tesseract and the
// keychain's libsecret: they are loaded when a web view is first shown, a region first read or
// a secret first asked for. Nor does it make a GL context at start: the GL driver (on a
// software renderer LLVM with it) comes with the first web view. A signed-in start goes
// straight to home; with the AI panel off home builds no web view at all, with it on the window
// has its width at once and the page fills the panel once home has been drawn.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

#include "support/AppUnderX.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

const QList<QByteArray> kEngineLibraries = {"libQt6WebEngineCore",
                                            "libQt6WebChannel",
                                            "libtesseract",
                                            "liblept",
                                            "libsecret",
                                            "velqo_platform_web_engine",
                                            "velqo_platform_ocr_engine",
                                            "velqo_platform_keychain_engine"};
// A GL driver: GLX's and EGL's vendor libraries (libGLX_mesa …) and DRI drivers.
const QList<QByteArray> kGlDrivers = {"libGLX_", "libEGL_", "_dri.so", "libLLVM"};

QByteArray mappedFiles(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
}

// A profile that starts signed in, consent given today, with the AI panel on or off.
QByteArray signedInDefaults(bool aiPanel) {
    return "{\"toDayTime\":\"" + QDate::currentDate().toString("yyyy-MM-dd").toUtf8() +
           "\",\"aiChatFlag\":" + (aiPanel ? "true" : "false") +
           ",\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\",\"avatarAddress\":\"\",\"hasPassword\":true,"
           "\"userId\":\"42\",\"mobile\":\"\",\"nickName\":\"n\"}}";
}

bool writeSettings(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

class TestStartWithoutEngines : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;

    // The application with its start-up requests answered by the stand-in backend.
    void prepare(AppUnderX &app) {
        for (const char *name : {"VELQO_API_BASE", "VELQO_AI_STREAM_BASE", "VELQO_STATIC_BASE"})
            app.setEnvironment(QString::fromLatin1(name), m_backend->baseUrl());
    }

private Q_SLOTS:
    void initTestCase() {
        m_backend = new FakeBackend(this);
        m_backend->setFallback([](const FakeBackend::Request &) {
            return FakeBackend::Reply{
                200, QJsonDocument(FakeBackend::envelope(true, "ok", QJsonValue())).toJson()};
        });
    }

    void init() {
        if (const QString missing = AppUnderX::missing(); !missing.isEmpty())
            QSKIP(qPrintable("needs " + missing));
    }

    void firstWindowComesWithoutWebEngineOrTesseract_data() {
        QTest::addColumn<QByteArray>("defaults");
        QTest::addColumn<QByteArray>("screen");
        QTest::newRow("first start") << QByteArray() << QByteArray();
        QTest::newRow("signed in, AI panel off") << signedInDefaults(false) << QByteArray("HomeVC");
    }
    void firstWindowComesWithoutWebEngineOrTesseract() {
        QFETCH(QByteArray, defaults);
        QFETCH(QByteArray, screen);
        AppUnderX app;
        prepare(app);
        if (!defaults.isEmpty())
            QVERIFY(writeSettings(app.defaultsFile(), defaults));
        QVERIFY(app.start());
        QTRY_VERIFY_WITH_TIMEOUT(!app.windows().isEmpty(), 30000);
        if (!screen.isEmpty())
            QVERIFY2(app.waitForLog("main window shows " + screen, 30000), app.log().constData());
        QVERIFY(app.isRunning());
        const QByteArray mapped = mappedFiles(app.processId());
        QVERIFY(mapped.contains("libQt6Widgets")); // the maps of the right process
        for (const QByteArray &engine : kEngineLibraries)
            QVERIFY2(!mapped.contains(engine), engine.constData());
        for (const QByteArray &driver : kGlDrivers)
            QVERIFY2(!mapped.contains(driver), driver.constData());
        // No start of the process over again (OpenMP's limit comes with the recogniser now).
        QVERIFY(!app.log().contains("engine velqo_platform"));
        app.stop();
    }

    // With the AI panel on the window is 1300 wide as home shows; the panel's area is drawn
    // white at once, then the page (with its input bar at the bottom) fills it.
    void homeWithTheAIPanelHasItsWidthAtOnce() {
        AppUnderX app;
        prepare(app);
        QVERIFY(writeSettings(app.defaultsFile(), signedInDefaults(true)));
        QVERIFY(app.start());
        QVERIFY2(app.waitForLog("main window shows HomeVC", 30000), app.log().constData());
        // Home is 600 high (the waiting page before it 500): its first width is its last.
        std::optional<AppUnderX::Window> home;
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                for (const AppUnderX::Window &w : app.windows())
                    if (w.frame.height() == 600)
                        home = w;
                return home.has_value();
            },
            20000));
        QCOMPARE(home->frame.width(), 1300);

        const QRect frame = home->frame;
        // The panel: the rightmost 320 pixels below the 50-high header, as far as the screen shows
        // them.
        const QRect panel = QRect(frame.right() - 320 + 1, frame.top() + 50, 320, frame.height() - 50)
                                .intersected(app.grabScreen().rect());
        QVERIFY(panel.width() > 100);
        const auto lightShare = [](const QImage &area) {
            int light = 0;
            for (int y = 0; y < area.height(); ++y)
                for (int x = 0; x < area.width(); ++x)
                    light += QColor(area.pixel(x, y)).lightness() > 240;
            return area.isNull() ? 0.0 : double(light) / (area.width() * area.height());
        };
        // Its middle, white under the placeholder and under the page alike: drawn, not left black.
        const QRect middle(panel.left(), panel.top() + 100, panel.width(), panel.height() - 200);
        QVERIFY(TestHelpers::waitUntil([&] { return lightShare(app.grabScreen(middle)) > 0.98; }, 20000));
        // The page's input bar: a grey rounded border and a grey placeholder text near the bottom.
        const QRect bar(panel.left(), panel.bottom() - 80, panel.width(), 80);
        QVERIFY2(TestHelpers::waitUntil([&] { return lightShare(app.grabScreen(bar)) < 0.985; }, 60000),
                 app.log().right(2000).constData());
        QVERIFY(mappedFiles(app.processId()).contains("libQt6WebEngineCore"));
        for (const AppUnderX::Window &w : app.windows())
            QCOMPARE(w.frame.width(), 1300);
        app.stop();
    }
};

VELQO_TEST(TestStartWithoutEngines)
#include "TestStartWithoutEngines.moc"
