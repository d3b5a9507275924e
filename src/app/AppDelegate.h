#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <memory>

#include "platform/hotkey/GlobalHotKey.h"
#include "uikit/MainWindow.h"

class QAction;
class QMenu;
class QSystemTrayIcon;

// The application's delegate: owns the one main window for the life of the process, the two
// global hot keys (Super+J for the region snip, the user's screen-translation key) and the
// application menu with its "Window" submenu. Pages reach the main window through
// AppDelegate::shared()->window().
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The application's delegate; nullptr while none exists (tests of single pages).
    static AppDelegate *shared();

    MainWindow *window() const { return m_window; }
    GlobalHotKey *captureHotkey() const { return m_captureHotkey.get(); }
    GlobalHotKey *captureHotkey1() const { return m_captureHotkey1.get(); }
    // The application menu (shown from the tray icon where the desktop has one).
    QMenu *mainMenu() const { return m_mainMenu.get(); }
    QAction *showMainWindowAction() const { return m_showMainWindowAction; }

    // Launch: the main window (1000 × 500), its first screen, the hot keys, the crash reporter
    // and the "Show Main Window" item, in that order.
    void launch();
    // Styles the main window and shows the guide, the sign-in page or home.
    void configureWindow();
    // Normal window style, then the sign-in page (no stored profile, white) or home (240, 248, 246).
    void showLoginOrHome();
    // Registers the snip hot key (Super+J), and registers or replaces the user's
    // screen-translation hot key (only while signed in). Where the desktop portal binds them,
    // its settings list them by their descriptions.
    void installCaptureHotKey();
    void installScreenTranslateHotKey();
    void addWindowMenuItem();
    // Brings the main window forward, rebuilding it when there is none.
    void showMainWindow();
    // The desktop asks to reopen the application: brings the main window forward. Returns false:
    // nothing more is to be done.
    bool applicationShouldHandleReopen();

    // The fixed snip hot key: Super+J.
    static HotKeyCombo snipHotKeyCombo();
    // The screen-translation hot key for the stored "screen_key_one" / "screen_key_two" texts:
    // "control" gives Ctrl, "option" Alt, anything else (or nothing) Super; the key is the named
    // key, any case, and "T" when the text names none.
    static HotKeyCombo screenTranslateHotKeyCombo(const QString &modifierText, const QString &keyText);

private:
    void createWindow(const QSize &size);
    static void applyLightAppearance();

    QPointer<MainWindow> m_window;
    std::unique_ptr<GlobalHotKey> m_captureHotkey;
    std::unique_ptr<GlobalHotKey> m_captureHotkey1;
    std::unique_ptr<QMenu> m_mainMenu;
    QAction *m_showMainWindowAction = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
};
