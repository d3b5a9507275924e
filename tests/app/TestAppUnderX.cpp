// Starts the built application on the private X server of the test run and checks what it
// shows: the consent guide on the first start of a day, then the sign-in page or home.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/types.h>
#include <unistd.h>

#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "support/XTestClient.h"

namespace {

constexpr quint16 kSuper = XCB_MOD_MASK_4;
constexpr quint32 kKeysymJ = 0x6a;
constexpr quint32 kKeysymE = 0x65;
constexpr quint32 kSuperL = 0xffeb;
constexpr quint32 kControlL = 0xffe3;
constexpr quint32 kCapsLock = 0xffe5;

} // namespace

class TestAppUnderX : public QObject {
    Q_OBJECT
private:
    QByteArray m_display;
    QString m_app;
    QTemporaryDir m_home;
    QProcess *m_process = nullptr;
    QByteArray m_log;

    QString configFile() const { return m_home.path() + "/.config/Velqo/defaults.json"; }

    void seed(const QByteArray &json) {
        QDir().mkpath(QFileInfo(configFile()).absolutePath());
        QFile f(configFile());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
    }

    QJsonObject stored() const {
        QFile f(configFile());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    void start(const std::function<void(QProcessEnvironment &)> &adjust = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString h = m_home.path();
        env.insert("HOME", h);
        env.insert("XDG_CONFIG_HOME", h + "/.config");
        env.insert("XDG_DATA_HOME", h + "/.local/share");
        env.insert("XDG_CACHE_HOME", h + "/.cache");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("DISPLAY", QString::fromLocal8Bit(m_display));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.remove("WAYLAND_DISPLAY");
        if (adjust)
            adjust(env);
        m_log.clear();
        m_process = new QProcess;
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->start(m_app, {});
        QVERIFY2(m_process->waitForStarted(10000), qPrintable(m_process->errorString()));
    }

    bool waitForLog(const QByteArray &text) {
        return TestHelpers::waitUntil(
                   [&] {
                       m_log += m_process->readAll();
                       return m_log.contains(text) || m_process->state() == QProcess::NotRunning;
                   },
                   20000) &&
               m_log.contains(text);
    }

    void stop() {
        if (!m_process)
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
        delete m_process;
        m_process = nullptr;
    }

    // The X server's window tree as xwininfo prints it.
    QString windowTree() {
        QProcess xwininfo;
        xwininfo.setProcessEnvironment(m_process->processEnvironment());
        xwininfo.start("xwininfo", {"-root", "-tree"});
        xwininfo.waitForFinished(5000);
        return QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
    }

    // The application's top-level window as "WIDTHxHEIGHT", with its id; waits until it is mapped
    // (and, when given, until it has settled at the expected size).
    QPair<QString, QString> mainWindow(const QString &expectedSize = {}) {
        QPair<QString, QString> found;
        TestHelpers::waitUntil(
            [&] {
                static const QRegularExpression line(
                    QStringLiteral("(0x[0-9a-f]+) \"Velqo\": \\(\"velqo-app\" \"Velqo\"\\)\\s+(\\d+x\\d+)"));
                const auto m = line.match(windowTree());
                if (m.hasMatch())
                    found = {m.captured(1), m.captured(2)};
                return m.hasMatch() && (expectedSize.isEmpty() || found.second == expectedSize);
            },
            10000);
        return found;
    }

    // The id of the application's top-level window of that size ("WIDTHxHEIGHT"), once it shows.
    QString windowOfSize(const QString &size) {
        QString id;
        TestHelpers::waitUntil(
            [&] {
                const QRegularExpression line(QStringLiteral("(0x[0-9a-f]+) .*\\(\"velqo-app\" \"Velqo\"\\)\\s+") +
                                              size + "\\+");
                const auto m = line.match(windowTree());
                id = m.captured(1);
                return m.hasMatch();
            },
            20000);
        return id;
    }

    // The window's upper-left corner on the screen.
    QPoint windowOrigin(const QString &windowId) {
        QProcess xwininfo;
        xwininfo.setProcessEnvironment(m_process->processEnvironment());
        xwininfo.start("xwininfo", {"-id", windowId});
        xwininfo.waitForFinished(5000);
        const QString out = QString::fromLocal8Bit(xwininfo.readAllStandardOutput());
        static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)"));
        static const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)"));
        return {x.match(out).captured(1).toInt(), y.match(out).captured(1).toInt()};
    }

    // Whether the application shows a window of that size ("WIDTHxHEIGHT").
    bool showsWindowOfSize(const QString &size) {
        const QRegularExpression line(QStringLiteral("\\(\"velqo-app\" \"Velqo\"\\)\\s+") + size + "\\+");
        return line.match(windowTree()).hasMatch();
    }

    // Whether the window asks the window manager for no decorations at all.
    bool borderless(const QString &windowId) {
        QProcess xprop;
        xprop.setProcessEnvironment(m_process->processEnvironment());
        xprop.start("xprop", {"-id", windowId, "_MOTIF_WM_HINTS"});
        xprop.waitForFinished(5000);
        // flags, functions, decorations …: decorations (the third) is 0 for a borderless window.
        const QStringList values =
            QString::fromLocal8Bit(xprop.readAllStandardOutput()).section('=', 1).split(',');
        return values.size() >= 3 && (values.at(0).trimmed().toUInt(nullptr, 16) & 0x2) &&
               values.at(2).trimmed().toUInt(nullptr, 16) == 0;
    }

private Q_SLOTS:
    void initTestCase() {
        m_display = qgetenv("VELQO_TEST_DISPLAY");
        m_app = qEnvironmentVariable("VELQO_APP_BINARY");
        QVERIFY(m_home.isValid());
        QDir().mkpath(m_home.path() + "/runtime");
        QFile::setPermissions(m_home.path() + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Each test skips on its own: a skip in initTestCase would end the later test classes of
    // this binary too.
    void init() {
        if (m_display.isEmpty() || m_app.isEmpty())
            QSKIP("needs the test run's X server (VELQO_TEST_DISPLAY) and the built app (VELQO_APP_BINARY)");
        for (const char *tool : {"xwininfo", "xprop"})
            QVERIFY2(!QStandardPaths::findExecutable(tool).isEmpty(), tool);
    }

    void cleanup() { stop(); }

    void firstStartOfTheDayShowsTheGuide() {
        // Another client holds Super+J: the app says so and starts all the same.
        XTestClient other(m_display);
        QVERIFY(other.ok());
        QVERIFY(other.grabKey(kSuper, kKeysymJ));
        seed("{\"toDayTime\":\"" + QDate::currentDate().addDays(-1).toString("yyyy-MM-dd").toUtf8() + "\"}");

        start();
        QVERIFY2(waitForLog("main window shows GuideVC"), m_log.constData());
        const auto window = mainWindow();
        QCOMPARE(window.second, QStringLiteral("1000x500"));
        QVERIFY(borderless(window.first));
        // Settings reach the file a moment after they change.
        QVERIFY(TestHelpers::waitUntil([&] {
            return stored().value("toDayTime").toString() == QDate::currentDate().toString("yyyy-MM-dd");
        }));
        QVERIFY2(waitForLog("global hot key Super+J not registered: the X server refused"),
                 m_log.constData());
        QCOMPARE(m_process->state(), QProcess::Running);
        other.ungrabKey(kSuper, kKeysymJ);
    }

    void laterStartTheSameDayShowsSignIn() {
        start(); // the guide wrote today's date in the previous test
        QVERIFY2(waitForLog("main window shows LoginVC"), m_log.constData());
        QVERIFY(!m_log.contains("GuideVC"));
        // The sign-in page is 550 high: the window grows to hold it.
        const auto window = mainWindow(QStringLiteral("1000x550"));
        QCOMPARE(window.second, QStringLiteral("1000x550"));
        QVERIFY(!borderless(window.first));
        QVERIFY2(waitForLog("global hot key Super+J registered"), m_log.constData());
        // The grab is real: another client can no longer take Super+J.
        XTestClient other(m_display);
        QVERIFY(other.ok());
        QVERIFY(!other.grabKey(kSuper, kKeysymJ));
        QVERIFY(!m_log.contains("Super+T")); // signed out: no screen-translation key
    }

    void laterStartWithAStoredProfileShowsHome() {
        const QByteArray today = QDate::currentDate().toString("yyyy-MM-dd").toUtf8();
        seed("{\"toDayTime\":\"" + today +
             "\",\"screen_key_one\":\"control\",\"screen_key_two\":\"e\","
             "\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\",\"avatarAddress\":\"\",\"hasPassword\":true,"
             "\"userId\":\"42\",\"mobile\":\"\",\"nickName\":\"n\"}}");
        start();
        QVERIFY2(waitForLog("main window shows HomeVC"), m_log.constData());
        // Home is 600 high, and 1300 wide with the AI page docked (on unless switched off).
        QVERIFY(TestHelpers::waitUntil([&] { return mainWindow().second == QStringLiteral("1300x600"); }));
        QVERIFY2(waitForLog("global hot key Ctrl+E registered"), m_log.constData());

        // The keys reach their tools, also while Caps Lock is on.
        XTestClient keyboard(m_display);
        QVERIFY(keyboard.ok());
        keyboard.press({kSuperL, kKeysymJ});
        QVERIFY2(waitForLog("区域截图开始"), m_log.constData());
        keyboard.press({kControlL, kKeysymE});
        QVERIFY2(waitForLog("屏幕翻译开始"), m_log.constData());
        keyboard.press({kCapsLock});
        keyboard.press({kControlL, kKeysymE});
        keyboard.press({kCapsLock});
        QVERIFY2(waitForLog("屏幕翻译结束"), m_log.constData());
    }

    // A click on the home page's first tile opens the floating subtitle window (900 × 200).
    void homeLiveTileOpensTheFloatingWindow() {
        start(); // the profile of the previous test is still stored, signed in today
        QVERIFY2(waitForLog("main window shows HomeVC"), m_log.constData());
        QVERIFY(TestHelpers::waitUntil([&] { return mainWindow().second == QStringLiteral("1300x600"); }));
        QVERIFY(!showsWindowOfSize("900x200"));
        // The tile's middle: right of the 180-wide sidebar, below the header and the section title.
        const QPoint origin = windowOrigin(mainWindow().first);
        XTestClient pointer(m_display);
        QVERIFY(pointer.ok());
        pointer.click(origin.x() + 180 + 20 + 120, origin.y() + 50 + 10 + 20 + 15 + 27);
        QVERIFY2(TestHelpers::waitUntil([&] { return showsWindowOfSize("900x200"); }, 60000),
                 m_log.constData());
    }

    // Stopped by a signal, the application ends the way a quit does: on the guide, right after
    // it stored today's date, the file holds that change. The large value makes the write slow
    // enough to be under way, or not yet begun, when the signal comes. On home the web engine
    // runs; its start leaves the handling in place.
    void stopBySignalEndsLikeAQuit_data() {
        QTest::addColumn<int>("sig");
        QTest::addColumn<bool>("home");
        QTest::newRow("SIGTERM on the guide") << int(SIGTERM) << false;
        QTest::newRow("SIGINT on the guide") << int(SIGINT) << false;
        QTest::newRow("SIGHUP on the guide") << int(SIGHUP) << false;
        QTest::newRow("SIGTERM on home") << int(SIGTERM) << true;
    }

    void stopBySignalEndsLikeAQuit() {
        QFETCH(int, sig);
        QFETCH(bool, home);
        const QByteArray large(24 * 1024 * 1024, 'x');
        const QDate day = home ? QDate::currentDate() : QDate::currentDate().addDays(-1);
        QByteArray seeded = "{\"large\":\"" + large + "\",\"toDayTime\":\"" + day.toString("yyyy-MM-dd").toUtf8() + "\"";
        if (home)
            seeded += ",\"userInfo\":{\"account\":\"a\",\"agoraId\":\"\",\"avatarAddress\":\"\","
                      "\"hasPassword\":true,\"userId\":\"42\",\"mobile\":\"\",\"nickName\":\"n\"}";
        seed(seeded + "}");

        start();
        if (home) {
            QVERIFY2(waitForLog("main window shows HomeVC"), m_log.constData());
            QVERIFY(TestHelpers::waitUntil([&] { return mainWindow().second == QStringLiteral("1300x600"); }));
        } else {
            QVERIFY2(waitForLog("main window shows GuideVC"), m_log.constData());
        }
        ::kill(pid_t(m_process->processId()), sig);
        QVERIFY2(m_process->waitForFinished(60000), m_log.constData());
        m_log += m_process->readAll();
        QCOMPARE(m_process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_process->exitCode(), 0);
        QVERIFY2(m_log.contains(" received: the application ends"), m_log.constData());
        const QJsonObject file = stored();
        QCOMPARE(file.value("toDayTime").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(file.value("large").toString().size(), large.size());
    }

    // Started by root from a plain shell (no sandbox switch of its own): the guide's 《用户协议》
    // opens its window with the document drawn, and the application keeps running. A fatal end
    // then leaves its crash log in ~/.local/share/Velqo/logs.
    void rootOpensTheAgreementAndAFatalEndLeavesItsLog() {
        if (::geteuid() != 0)
            QSKIP("the web engine's refusal to run without its sandbox concerns root only");
        seed("{\"toDayTime\":\"" + QDate::currentDate().addDays(-1).toString("yyyy-MM-dd").toUtf8() + "\"}");
        start([](QProcessEnvironment &env) {
            // What the test run sets for its own web views, and the data folder: as from a shell.
            env.remove("QTWEBENGINE_DISABLE_SANDBOX");
            env.remove("QTWEBENGINE_CHROMIUM_FLAGS");
            env.remove("XDG_DATA_HOME");
        });
        QVERIFY2(waitForLog("main window shows GuideVC"), m_log.constData());
        const auto guide = mainWindow(QStringLiteral("1000x500"));
        QCOMPARE(guide.second, QStringLiteral("1000x500"));

        // The two links are the theme's green text under the guide's body; 《用户协议》 is the left one.
        XTestClient x(m_display);
        QVERIFY(x.ok());
        QRect links;
        QVERIFY(TestHelpers::waitUntil([&] {
            const QImage shown = x.windowImage(guide.first.toUInt(nullptr, 16), 1000, 500);
            links = QRect();
            for (int py = 0; py < shown.height(); ++py) {
                for (int px = 0; px < shown.width(); ++px) {
                    const QColor c = shown.pixelColor(px, py);
                    if (c.green() > 150 && c.green() - c.red() > 80 && c.blue() > 100)
                        links |= QRect(px, py, 1, 1);
                }
            }
            return links.width() > 60;
        }));
        const QPoint origin = windowOrigin(guide.first);
        x.click(origin.x() + links.left() + links.width() / 4, origin.y() + links.center().y());

        // The agreement window (500 × 800) shows the document: dark text on the page.
        const QString agreement = windowOfSize(QStringLiteral("500x800"));
        QVERIFY2(!agreement.isEmpty(), m_log.constData());
        QVERIFY2(TestHelpers::waitUntil(
                     [&] {
                         const QImage page = x.windowImage(agreement.toUInt(nullptr, 16), 500, 800);
                         int dark = 0;
                         for (int py = 0; py < page.height(); py += 2) {
                             for (int px = 0; px < page.width(); px += 2)
                                 dark += qGray(page.pixel(px, py)) < 100;
                         }
                         return dark > 200 || m_process->state() != QProcess::Running;
                     },
                     30000) &&
                     m_process->state() == QProcess::Running,
                 m_log.constData());
        m_log += m_process->readAll();
        QCOMPARE(m_log.count("web: running as root, the web engine's sandbox is switched off"), 1);

        // A fatal end of the process: its crash log where the README says.
        const qint64 pid = m_process->processId();
        QCOMPARE(::kill(pid_t(pid), SIGSEGV), 0);
        QVERIFY(m_process->waitForFinished(10000));
        QCOMPARE(m_process->exitStatus(), QProcess::CrashExit);
        const QDir logs(m_home.path() + "/.local/share/Velqo/logs");
        const QStringList crashLogs = logs.entryList({QStringLiteral("crash-*-%1.log").arg(pid)}, QDir::Files);
        QCOMPARE(crashLogs.size(), 1);
        QFile log(logs.filePath(crashLogs.first()));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY2(text.startsWith("Velqo " VELQO_VERSION " crashed: signal 11 (SIGSEGV)\n"), text.constData());
    }
};

VELQO_TEST(TestAppUnderX)
#include "TestAppUnderX.moc"
