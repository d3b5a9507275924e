// The built application on the test run's X server, from a fresh home, signs in with WeChat:
// sign-in page, the WeChat entry, the stand-in QR page, its redirect with a code, home.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

// The members carry one run from start to end: init() takes the display and the binary from the
// environment, qrCodeToHome() starts the process and follows it through its log, and cleanup()
// stops it. Log, windows and stored settings are all looked at from outside, so each step has to
// be polled for.
class TestWechatUnderX : public QObject {
    Q_OBJECT

    QByteArray m_display;
    QString m_app;
    QTemporaryDir m_home;
    QProcess m_process;
    // Everything read from the process so far. It is appended to and not cleared, so a text that
    // came earlier satisfies a later wait at once, and the check for secrets at the end covers the
    // whole run up to the last read.
    QByteArray m_log;

    QString configFile() const { return m_home.path() + "/.config/Velqo/defaults.json"; }

    // A file that can't be opened or parsed gives an empty object, so a caller that polls sees
    // missing values and tries again.
    QJsonObject stored() const {
        QFile f(configFile());
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

    // The wait also ends when the process exits, so that a crash fails at once and not after the
    // full timeout. The second contains() then tells the two endings apart: text found, or process
    // gone without it.
    bool waitForLog(const QByteArray &text, int timeoutMs = 20000) {
        return TestHelpers::waitUntil(
                   [&] {
                       m_log += m_process.readAll();
                       return m_log.contains(text) || m_process.state() == QProcess::NotRunning;
                   },
                   timeoutMs) &&
               m_log.contains(text);
    }

    // Runs the tool with the application's environment, so it reaches the same DISPLAY; that
    // environment has to be set first. A tool that fails to start yields an empty string, which
    // callers read as no windows.
    QString xdotool(const QStringList &args) {
        QProcess tool;
        tool.setProcessEnvironment(m_process.processEnvironment());
        tool.start("xdotool", args);
        tool.waitForFinished(5000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput());
    }

    // The main window's frame on the screen, once it has the given size.
    QRect mainWindow(const QSize &size) {
        // A default QRect is invalid, so a timeout returns a rectangle whose isValid() is false.
        QRect found;
        TestHelpers::waitUntil(
            [&] {
                // The search prints one id per line; the newline at the end leaves an empty last
                // part, which is skipped.
                for (const QString &id : xdotool({"search", "--onlyvisible", "--name", "^Velqo$"}).split('\n')) {
                    if (id.trimmed().isEmpty())
                        continue;
                    const QString shell = xdotool({"getwindowgeometry", "--shell", id.trimmed()});
                    // Picks one number from output such as "X=140". The optional minus allows for
                    // a window partly off the screen, and a missing name gives 0, so a window that
                    // vanished between the two calls has size 0x0 and doesn't match.
                    const auto value = [&](const char *name) {
                        const QRegularExpression re(QStringLiteral("%1=(-?\\d+)").arg(name));
                        return re.match(shell).captured(1).toInt();
                    };
                    const QRect r(value("X"), value("Y"), value("WIDTH"), value("HEIGHT"));
                    if (r.size() == size)
                        found = r;
                }
                return found.isValid();
            });
        return found;
    }

private Q_SLOTS:
    void init() {
        m_display = qgetenv("VELQO_TEST_DISPLAY");
        m_app = qEnvironmentVariable("VELQO_APP_BINARY");
        if (m_display.isEmpty() || m_app.isEmpty())
            QSKIP("needs the test run's X server (VELQO_TEST_DISPLAY) and the built app (VELQO_APP_BINARY)");
        QVERIFY(!QStandardPaths::findExecutable("xdotool").isEmpty());
        QVERIFY(m_home.isValid());
    }

    // Runs after a failed check too, when the test has returned early with the process still up.
    // It asks for a normal exit first and kills the process after 5 seconds. Does nothing if no
    // process was started.
    void cleanup() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
    }

    void qrCodeToHome() {
        FakeBackend backend;
        backend.serveWechatSignIn({.redirectAfterMs = 1500});
        // The id is a number here but is expected as the text "42" in the stored profile below.
        backend.replySuccess("/api/Member/getuserinfo", QJsonObject{{"id", 42}, {"account", "alice"}});

        // A fresh home that has seen today's consent guide: the sign-in page comes first.
        const QString h = m_home.path();
        QDir().mkpath(h + "/.config/Velqo");
        QDir().mkpath(h + "/runtime");
        // A runtime directory has to belong to the user alone (mode 0700), or libraries that use
        // it may complain or refuse it.
        QFile::setPermissions(h + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile seed(configFile());
        QVERIFY(seed.open(QIODevice::WriteOnly));
        seed.write("{\"toDayTime\":\"" + QDate::currentDate().toString("yyyy-MM-dd").toUtf8() + "\"}");
        seed.close();

        // Starts from the system's environment so that library paths and the like survive, then
        // points home and the XDG directories into the temporary home. WAYLAND_DISPLAY goes so
        // that nothing picks a Wayland session over the test's X server.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", h);
        env.insert("XDG_CONFIG_HOME", h + "/.config");
        env.insert("XDG_DATA_HOME", h + "/.local/share");
        env.insert("XDG_CACHE_HOME", h + "/.cache");
        env.insert("XDG_RUNTIME_DIR", h + "/runtime");
        env.insert("DISPLAY", QString::fromLocal8Bit(m_display));
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("VELQO_API_BASE", backend.baseUrl());
        env.insert("VELQO_STATIC_BASE", "");
        env.remove("WAYLAND_DISPLAY");
        m_process.setProcessEnvironment(env);
        // Both output channels end up in m_log, whichever one a message is written to.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(m_app, {});
        QVERIFY2(m_process.waitForStarted(10000), qPrintable(m_process.errorString()));
        QVERIFY2(waitForLog("main window shows LoginVC"), m_log.constData());
        const QRect window = mainWindow(QSize(1000, 550));
        QVERIFY2(window.isValid(), m_log.constData());

        // The "微信登录" entry: the right one of the three entries under the form on the right.
        QTest::qWait(500);
        // The offsets count from the window's top left corner and hold for the 1000x550 layout
        // awaited above: with the window at (140, 109) the click lands at (1040, 551).
        xdotool({"mousemove", QString::number(window.x() + 900), QString::number(window.y() + 442), "click", "1"});
        QVERIFY2(TestHelpers::waitUntil(
                     [&] { return !backend.requestsTo(FakeBackend::wechatPagePath()).isEmpty(); }, 20000),
                 m_log.constData());
        QVERIFY2(waitForLog("main window shows HomeVC", 30000), m_log.constData());
        // Exactly one sign-in request: a redirect handled twice would send the code twice. The
        // check also makes the first() below valid.
        QCOMPARE(backend.requestsTo("/api/Member/NewLogin").size(), 1);
        QCOMPARE(backend.requestsTo("/api/Member/NewLogin").first().json().value("wechatCode").toString(),
                 QString("wx-code-1"));
        // The log line about home doesn't promise that the settings are on disk yet, so the token
        // is polled for.
        QVERIFY(TestHelpers::waitUntil([&] { return stored().value("login_token").toString() == "wx-token-1"; }));
        QCOMPARE(stored().value("userInfo").toObject().value("userId").toString(), QString("42"));
        for (const char *secret : {"wx-code-1", "wx-token-1", "wx-state-1"})
            QVERIFY2(!m_log.contains(secret), secret);
    }
};

VELQO_TEST(TestWechatUnderX)
#include "TestWechatUnderX.moc"
