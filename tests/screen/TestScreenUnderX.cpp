// End to end on the private X server of the test run: a window shows known English lines,
// Super+J (pressed through XTEST) opens the region picker, a drag over the lines and "翻译"
// translate them on the device, and the stand-in service's translations appear over the lines
// on a grab of the screen. Then the region is saved and the user's hot key translates it again.
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

#include "uikit/HomeTipNoView.h"
#include "platform/hotkey/GlobalHotKey.h"
#include "platform/screen/ScreenCapture.h"
#include "screen/SavedRegion.h"
#include "screen/StandardModeScene.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/SnipDrawView.h"
#include "screen/SnipManager.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/ChildTestRun.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/TipAlertView.h"

namespace {
constexpr quint32 kSuperL = 0xffeb;
constexpr quint32 kKeyJ = 0x6a;
constexpr quint32 kKeyT = 0x74;
constexpr quint32 kEscape = 0xff1b;

// A client of its own on the X server that presses keys and moves the mouse as a user does.
class XUser {
public:
    explicit XUser(const QByteArray &display) {
        m_c = xcb_connect(display.constData(), nullptr);
        if (xcb_connection_has_error(m_c))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_c);
    }
    ~XUser() {
        if (m_symbols)
            xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_c);
    }
    bool ok() const { return !xcb_connection_has_error(m_c) && m_symbols; }

    void press(const QList<quint32> &keysyms) {
        for (quint32 k : keysyms)
            xcb_test_fake_input(m_c, XCB_KEY_PRESS, keycode(k), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        for (auto it = keysyms.crbegin(); it != keysyms.crend(); ++it)
            xcb_test_fake_input(m_c, XCB_KEY_RELEASE, keycode(*it), XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    void moveTo(const QPoint &p) {
        xcb_test_fake_input(m_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, qint16(p.x()), qint16(p.y()),
                            0);
        sync();
    }
    void button(bool down) {
        xcb_test_fake_input(m_c, down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE,
                            0, 0, 0);
        sync();
    }
    // A drag from one point to another in small steps, letting the application see each.
    void drag(const QPoint &from, const QPoint &to) {
        moveTo(from);
        QTest::qWait(50);
        button(true);
        QTest::qWait(50);
        for (int i = 1; i <= 10; ++i) {
            moveTo(from + (to - from) * i / 10);
            QTest::qWait(20);
        }
        button(false);
    }
    void click(const QPoint &p) {
        moveTo(p);
        QTest::qWait(30);
        button(true);
        button(false);
    }

private:
    xcb_keycode_t keycode(quint32 keysym) {
        xcb_keycode_t code = 0;
        if (xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym)) {
            code = codes[0];
            std::free(codes);
        }
        return code;
    }
    void sync() { std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr)); }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t *m_symbols = nullptr;
};


QPoint globalCentre(QWidget *w) {
    return w->mapToGlobal(w->rect().center());
}
} // namespace

class TestScreenUnderX : public QObject {
    Q_OBJECT

    // Checks that a grab of the screen shows a translation over every drawn line, and none
    // where no line was.
    // Waits for the screen to show it: the X server may put the window up well after it is
    // shown on a busy machine.
    static void verifyTranslatedOnScreen(const QList<QRect> &linesOnScreen, const QRect &blank) {
        QVERIFY2(TestHelpers::waitUntil([&] {
                     const QImage screen = ScreenCapture::grab(ScreenCapture::screens().at(0));
                     return !screen.isNull() && StandardModeScene::translatedOn(screen, linesOnScreen, blank);
                 }),
                 "a translation lies over each line");
    }

private Q_SLOTS:
    void pickerAndHotKeyUnderX() {
        const QByteArray display = qgetenv("VELQO_TEST_DISPLAY");
        if (display.isEmpty())
            QSKIP("no X server for this run (scripts/test starts one)");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromUtf8(display));
        const QString failure = failureOfChildTest("TestScreenUnderX", "runInThisProcess", env);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void runInThisProcess() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("runs in the child started under X");
        XUser user(qgetenv("DISPLAY"));
        QVERIFY(user.ok());
        StandardModeScene scene;
        int &translated = scene.translated;
        const ScreenPicture &p = scene.lines;

        // The window with the lines the user wants to read.
        QLabel window;
        window.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        window.setPixmap(QPixmap::fromImage(p.image));
        window.setGeometry(200, 150, 520, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window, 20000));
        // The lines are on the screen before the picker freezes it.
        QVERIFY(TestHelpers::waitUntil([&] {
            const QImage screen = ScreenCapture::grab(ScreenCapture::screens().at(0));
            return StandardModeScene::showsLines(screen.copy(window.geometry()));
        }));
        const QList<QRect> onScreen = scene.linesAt(window.pos());

        GlobalHotKey snip(*HotKeyCombo::fromName("J", HotKeyModifier::command),
                          [] { SnipManager::shared().start(); });
        GlobalHotKey quick(*HotKeyCombo::fromName("T", HotKeyModifier::command),
                           [] { ScreenTanslateTool::shared().start(); });
        QVERIFY2(snip.isRegistered(), qPrintable(snip.failureReason()));

        // Super+J opens the picker over the screen.
        user.press({kSuperL, kKeyJ});
        QVERIFY(TestHelpers::waitUntil([] { return SnipManager::shared().isRunning(); }));
        SnipWindowController *c = SnipManager::shared().controllers().at(0);
        QVERIFY(TestHelpers::waitUntil([c] { return c->window()->isVisible(); }));
        QVERIFY(!SnipManager::shared().escHotKey()->isPaused());
        QTest::qWait(200);

        // A drag over the lines, then "翻译".
        user.drag(QPoint(205, 160), QPoint(690, 330));
        QVERIFY(
            TestHelpers::waitUntil([c] { return c->toolContainer() && c->toolContainer()->isVisible(); }));
        QCOMPARE(c->selection(), QRect(205, 160, 486, 171));
        user.click(globalCentre(c->toolContainer()->buttons().at(0)));
        QVERIFY(TestHelpers::waitUntil([c] { return c->drawView()->translatImgV()->isVisible(); }, 60000));
        QCOMPARE(translated, 3);
        verifyTranslatedOnScreen(onScreen, QRect(205, 320, 480, 8));

        // Esc closes the picker and gives Esc back.
        user.press({kEscape});
        QVERIFY(TestHelpers::waitUntil([] { return !SnipManager::shared().isRunning(); }));
        QVERIFY(SnipManager::shared().escHotKey()->isPaused());
        QTest::qWait(200);

        // Again: select the lines and save the region for the hot key.
        user.press({kSuperL, kKeyJ});
        QVERIFY(TestHelpers::waitUntil([] { return SnipManager::shared().isRunning(); }));
        c = SnipManager::shared().controllers().at(0);
        QVERIFY(TestHelpers::waitUntil([c] { return c->window()->isVisible(); }));
        QTest::qWait(200);
        user.drag(QPoint(205, 160), QPoint(690, 330));
        QVERIFY(
            TestHelpers::waitUntil([c] { return c->toolContainer() && c->toolContainer()->isVisible(); }));
        user.click(globalCentre(c->toolContainer()->buttons().at(1)));
        QVERIFY(TestHelpers::waitUntil([] { return !SnipManager::shared().isRunning(); }));
        QVERIFY(SavedRegion::isSaved());
        // The user reads "保存区域成功" and closes it.
        QVERIFY(TestHelpers::waitUntil([] { return TipAlertView::shared().tipView()->isVisible(); }));
        TipAlertView::shared().sureTip();
        QTest::qWait(300);

        // The user's hot key translates the saved region without a mouse.
        translated = 0;
        user.press({kSuperL, kKeyT});
        QVERIFY(TestHelpers::waitUntil([] { return ScreenTanslateTool::shared().isRunning(); }));
        SnipWindowController *q = ScreenTanslateTool::shared().controllers().at(0);
        QVERIFY(TestHelpers::waitUntil([q] { return q->drawView()->translatImgV()->isVisible(); }, 60000));
        QCOMPARE(q->selection(), QRect(205, 160, 486, 171));
        QCOMPARE(translated, 3);
        verifyTranslatedOnScreen(onScreen, QRect(205, 320, 480, 8));
        // The same key closes it.
        user.press({kSuperL, kKeyT});
        QVERIFY(TestHelpers::waitUntil([] { return !ScreenTanslateTool::shared().isRunning(); }));
        // The pointer goes back to the corner, where the next test on this server expects it.
        user.moveTo(QPoint(0, 0));
    }
};

VELQO_TEST(TestScreenUnderX)
#include "TestScreenUnderX.moc"
