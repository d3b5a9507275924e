#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>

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
    // Beside it: translates the saved screen region, as the screen-translation hot key does,
    // for desktops where no hot key can be registered. Usable while signed in.
    QAction *translateSavedRegionAction() const { return m_translateSavedRegionAction; }

    // Launch: the main window (1000 × 500), its first screen, the hot keys, the crash reporter
    // and the "Show Main Window" item, in that order. While the settings file is still being
    // read the window shows a waiting page, and the rest follows once it is read.
    void launch();
    // Styles the main window and shows its first screen: the onboarding on the first start
    // (nothing stored yet, then the consent guide), the consent guide on the first start of a
    // day, else the sign-in page or home.
    void configureWindow();
    // The day's consent guide, white and borderless.
    void showConsentGuide();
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
    void finishLaunch();
    void createWindow(const QSize &size);
    void showGuidePage(QWidget *page);
    // A toast, once the first window is up (kept until then).
    void tellOnceShown(const QString &message);
    static QWidget *makeWaitingPage();
    static void applyLightAppearance();

    QPointer<MainWindow> m_window;
    std::unique_ptr<GlobalHotKey> m_captureHotkey;
    std::unique_ptr<GlobalHotKey> m_captureHotkey1;
    std::unique_ptr<QMenu> m_mainMenu;
    QAction *m_showMainWindowAction = nullptr;
    QAction *m_translateSavedRegionAction = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QPointer<QWidget> m_waitingPage; // shown while the settings are read
    bool m_firstWindowUp = false;
    QStringList m_untold;
};
