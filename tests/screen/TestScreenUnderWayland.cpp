// End to end in the headless Wayland session of the test run (scripts/test starts sway with
// XWayland and the desktop portal where sway is installed), natively and under XWayland: a
// window shows known English lines, the region picker opens over a picture the desktop portal
// took, a drag of the compositor's pointer over the lines and a click on "翻译" translate them
// in the standard mode, and a picture of the compositor's output shows the translations over
// the lines.
//
// Each case expects a fresh session, as scripts/test starts one per run: run again in the same
// session, XWayland was seen to report a press at the place of an earlier run's last motion.
#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/screen/DesktopCapture.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/StandardModeScene.h"
#include "screen/ToolContainer.h"
#include "support/ChildTestRun.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
const QPoint kLinesAt(200, 150); // where the session's compositor puts the lines' window
const QString kLinesTitle = QStringLiteral("velqo-test-lines");
const QSize kOutput(1280, 800); // the session's one output

// The compositor's pointer, moved and pressed through a virtual pointer device (the headless
// compositor has no other; its own cursor commands send no motion while a button is held), its
// window tree (swaymsg) and a picture of its output (grim).
class Sway {
public:
    Sway() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("WAYLAND_DISPLAY", qEnvironmentVariable("VELQO_TEST_WAYLAND_DISPLAY"));
        env.insert("SWAYSOCK", qEnvironmentVariable("VELQO_TEST_SWAYSOCK"));
        m_env = env;
    }
    ~Sway() {
        m_pointer.closeWriteChannel(); // the tool ends when its input closes
        if (m_pointer.state() != QProcess::NotRunning && !m_pointer.waitForFinished(5000)) {
            m_pointer.kill();
            m_pointer.waitForFinished(5000);
        }
    }

    // The pointer device on the seat.
    bool addPointer() {
        m_pointer.setProcessEnvironment(m_env);
        m_pointer.start(qEnvironmentVariable("VELQO_TEST_POINTER_TOOL"), {});
        return m_pointer.waitForStarted(5000) &&
               TestHelpers::waitUntil(
                   [this] { return m_pointer.canReadLine() || m_pointer.state() == QProcess::NotRunning; }, 10000) &&
               m_pointer.readLine().startsWith("ready");
    }

    // The pointer device moves and presses as a hand does; each step is in the compositor
    // when this returns.
    bool moveTo(const QPoint &p) {
        return pointer(QStringLiteral("move %1 %2 %3 %4").arg(p.x()).arg(p.y()).arg(kOutput.width()).arg(kOutput.height()));
    }
    bool button(bool down) { return pointer(down ? QStringLiteral("press") : QStringLiteral("release")); }

    // The frame the compositor gave the window of that title, when it has one.
    QRect windowFrame(const QString &title) {
        const QJsonObject w = window(title);
        return w.isEmpty() ? QRect() : frameOf(w);
    }
    // Whether the compositor shows the window of that title full screen (mapped, not only asked).
    bool showsFullScreen(const QString &title) {
        const QJsonObject w = window(title);
        return w.value("fullscreen_mode").toInt() == 1 && w.value("visible").toBool();
    }

    QImage output(const QString &folder) {
        const QString file = folder + QStringLiteral("/output.png");
        QProcess grim;
        grim.setProcessEnvironment(m_env);
        grim.start(QStringLiteral("grim"), {file});
        if (!grim.waitForFinished(10000) || grim.exitCode() != 0)
            return {};
        return QImage(file);
    }

private:
    bool run(const QStringList &args, QByteArray *out = nullptr) {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(QStringLiteral("swaymsg"), args);
        if (!p.waitForFinished(10000))
            return false;
        if (out)
            *out = p.readAllStandardOutput();
        return p.exitCode() == 0;
    }
    bool pointer(const QString &command) {
        m_pointer.write(command.toUtf8() + '\n');
        return TestHelpers::waitUntil([this] { return m_pointer.canReadLine() || m_pointer.state() == QProcess::NotRunning; },
                                      10000) &&
               m_pointer.readLine().startsWith("done");
    }

    QJsonObject window(const QString &title) {
        QByteArray tree;
        if (!run({"-t", "get_tree"}, &tree))
            return {};
        return find(QJsonDocument::fromJson(tree).object(), title);
    }
    static QRect frameOf(const QJsonObject &node) {
        const QJsonObject r = node.value("rect").toObject();
        return QRect(r.value("x").toInt(), r.value("y").toInt(), r.value("width").toInt(), r.value("height").toInt());
    }
    static QJsonObject find(const QJsonObject &node, const QString &title) {
        if (node.value("name").toString() == title && node.value("pid").toInt() == QCoreApplication::applicationPid())
            return node;
        for (const char *kids : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &child : node.value(kids).toArray()) {
                const QJsonObject found = find(child.toObject(), title);
                if (!found.isEmpty())
                    return found;
            }
        }
        return {};
    }

    QProcessEnvironment m_env;
    QProcess m_pointer;
};

// Where, inside window, the mouse last moved over it, as the display server reports it.
class MouseInWindow : public QObject {
public:
    explicit MouseInWindow(QWidget *window) : m_window(window) { qApp->installEventFilter(this); }
    ~MouseInWindow() override { qApp->removeEventFilter(this); }
    QPoint last() const { return m_last; }

    bool eventFilter(QObject *watched, QEvent *event) override {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::MouseMove && widget && widget->window() == m_window)
            m_last = widget->mapTo(m_window, static_cast<QMouseEvent *>(event)->position().toPoint());
        return false;
    }

private:
    QWidget *m_window;
    QPoint m_last{-1, -1};
};

QPoint centreOn(QWidget *w, QWidget *window) {
    return w->mapTo(window, w->rect().center());
}
} // namespace

class TestScreenUnderWayland : public QObject {
    Q_OBJECT

    static void runChild(const QString &platform) {
        const QString socket = qEnvironmentVariable("VELQO_TEST_WAYLAND_DISPLAY");
        if (socket.isEmpty())
            QSKIP("no Wayland session for this run (scripts/test starts one where sway is installed)");
        if (qEnvironmentVariableIsEmpty("VELQO_TEST_POINTER_TOOL"))
            QSKIP("the pointer tool was not built (no Wayland client library)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("WAYLAND_DISPLAY", socket);
        env.insert("XDG_SESSION_TYPE", "wayland");
        env.insert("XDG_CURRENT_DESKTOP", "sway");
        env.insert("DBUS_SESSION_BUS_ADDRESS", qEnvironmentVariable("VELQO_TEST_WAYLAND_BUS"));
        if (platform == QLatin1String("xcb"))
            env.insert("DISPLAY", qEnvironmentVariable("VELQO_TEST_XWAYLAND_DISPLAY"));
        else
            env.remove("DISPLAY");
        const QString failure = failureOfChildTest("TestScreenUnderWayland", "runInThisProcess", env, 180000);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

private Q_SLOTS:
    void pickerNatively() { runChild(QStringLiteral("wayland")); }
    void pickerUnderXWayland() { runChild(QStringLiteral("xcb")); }

    void runInThisProcess() {
        const QString platform = QGuiApplication::platformName();
        if (qEnvironmentVariableIsEmpty("VELQO_TEST_SWAYSOCK") ||
            (platform != QLatin1String("wayland") && platform != QLatin1String("xcb")))
            QSKIP("runs in the children started in the Wayland session");
        QVERIFY(DesktopCapture::isWaylandSession());
        QTemporaryDir dir;
        StandardModeScene scene;
        Sway sway;
        QVERIFY2(sway.addPointer(), "a pointer device on the compositor's seat");

        // The window with the lines the user wants to read.
        QLabel window;
        window.setWindowTitle(kLinesTitle);
        window.setPixmap(QPixmap::fromImage(scene.lines.image));
        if (platform == QLatin1String("xcb")) {
            window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            window.setGeometry(QRect(kLinesAt, scene.lines.image.size()));
        } else {
            window.resize(scene.lines.image.size());
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        if (platform != QLatin1String("xcb")) {
            // The session's compositor floats it to its place.
            QVERIFY(TestHelpers::waitUntil(
                [&] { return sway.windowFrame(kLinesTitle).topLeft() == kLinesAt; }, 20000));
        }
        const QList<QRect> onScreen = scene.linesAt(kLinesAt);
        // The lines are on the output before the picker freezes it.
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                const QImage output = sway.output(dir.path());
                return StandardModeScene::showsLines(output.copy(QRect(kLinesAt, scene.lines.image.size())));
            },
            20000));
        QVERIFY(sway.moveTo(QPoint(1270, 790)));

        // The picker opens over the portal's picture of the screen.
        SnipManager::shared().start();
        QVERIFY(TestHelpers::waitUntil([] {
            const auto &c = SnipManager::shared().controllers();
            return !c.isEmpty() && c.at(0)->window() && c.at(0)->window()->isVisible();
        }, 30000));
        SnipWindowController *c = SnipManager::shared().controllers().at(0);
        QVERIFY(QTest::qWaitForWindowExposed(c->window(), 20000));
        if (platform != QLatin1String("xcb")) {
            // Covering the screen as the compositor shows it, before the pointer moves.
            c->window()->setWindowTitle(QStringLiteral("velqo-test-picker"));
            QVERIFY(TestHelpers::waitUntil([&] { return sway.showsFullScreen(QStringLiteral("velqo-test-picker")); },
                                           20000));
        }

        // A drag over the lines with the compositor's pointer.
        const QPoint from(205, 160), to(690, 330);
        QVERIFY(sway.moveTo(from));
        if (platform == QLatin1String("xcb")) {
            // XWayland has the pointer where the compositor put it before the button goes down.
            QVERIFY(TestHelpers::waitUntil([&] { return QCursor::pos() == from; }));
            // XWayland places the picker's X window at the screen's corner a moment after the
            // compositor shows it full screen; a press before that lands elsewhere in the
            // window. The pointer's place inside the window says where the X server has it; the
            // pointer moves off and back until the window is in place.
            MouseInWindow mouse(c->window());
            QVERIFY(TestHelpers::waitUntil([&] {
                if (mouse.last() == from)
                    return true;
                sway.moveTo(from + QPoint(1, 1));
                sway.moveTo(from);
                return TestHelpers::waitUntil([&] { return mouse.last() == from; }, 500);
            }));
        }
        QVERIFY(TestHelpers::waitUntil([c] { return c->drawView()->isVisible(); }));
        QVERIFY(sway.button(true));
        QVERIFY(TestHelpers::waitUntil(
            [] { return SnipManager::shared().captureState() == CaptureState::mouseFirstDown; }));
        for (int i = 1; i <= 5; ++i)
            QVERIFY(sway.moveTo(from + (to - from) * i / 5));
        TestHelpers::waitUntil([c] { return c->selection() == QRect(205, 160, 486, 171); });
        QCOMPARE(c->selection(), QRect(205, 160, 486, 171));
        QVERIFY(sway.button(false));
        QVERIFY(TestHelpers::waitUntil([c] { return c->toolContainer() && c->toolContainer()->isVisible(); }));

        // What the picker froze is the screen, not a black picture: the lines' dark text.
        const QImage frozen = c->renderSelection();
        if (const QString shots = qEnvironmentVariable("VELQO_TEST_SHOTS"); !shots.isEmpty())
            frozen.save(shots + QStringLiteral("/frozen-%1.png").arg(platform));
        QVERIFY(StandardModeScene::showsLines(frozen));

        // "翻译".
        QVERIFY(sway.moveTo(centreOn(c->toolContainer()->buttons().at(0), c->window())));
        QVERIFY(sway.button(true));
        QVERIFY(sway.button(false));
        QVERIFY(TestHelpers::waitUntil([c] { return c->drawView()->translatImgV()->isVisible(); }, 60000));
        QCOMPARE(scene.translated, 3);
        // The compositor shows the translations over the lines.
        const QRect blank(205, 320, 480, 8);
        QVERIFY(TestHelpers::waitUntil(
            [&] { return StandardModeScene::translatedOn(sway.output(dir.path()), onScreen, blank); }, 20000));

        SnipManager::shared().end();
        QVERIFY(sway.moveTo(QPoint(1270, 790)));
    }
};

VELQO_TEST(TestScreenUnderWayland)
#include "TestScreenUnderWayland.moc"
