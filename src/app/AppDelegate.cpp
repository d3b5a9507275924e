#include "app/AppDelegate.h"

#include "app/AIWiring.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>

#include "core/FirstScreenRule.h"
#include "app/ScreenWiring.h"
#include "core/PictureHistoryMigration.h"
#include "platform/log/LogPrint.h"
#include "core/UserBaseModel.h"
#include "history/GRDBDataManager.h"
#include "home/HomeVC.h"
#include "onboarding/NewGuideVC.h"
#include "platform/dispatch/MainQueue.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "screen/ScreenTanslateTool.h"
#include "screen/SnipManager.h"
#include "signin/GuideVC.h"
#include "signin/LoginVC.h"
#include "uikit/Toast.h"

namespace {
AppDelegate *g_delegate = nullptr;
const QColor kWhite(255, 255, 255);
const QColor kHomeBackground(240, 248, 246);
// The screen-translation key's name in the desktop's settings and its item in the menu.
const QString kTranslateSavedRegion = QStringLiteral("翻译已保存的屏幕区域");
constexpr int kAfterMenuMs = 200;
} // namespace

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
    , m_mainMenu(std::make_unique<QMenu>(QCoreApplication::applicationName())) {
    g_delegate = this;
    // The application menu: a "Window" item with a submenu, as the desktop's main menu has.
    auto *windowMenu = new QMenu(QStringLiteral("Window"), m_mainMenu.get());
    m_mainMenu->addMenu(windowMenu);
}

AppDelegate::~AppDelegate() {
    if (g_delegate == this)
        g_delegate = nullptr;
    delete m_window;
}

AppDelegate *AppDelegate::shared() {
    return g_delegate;
}

void AppDelegate::launch() {
    // The settings file is read on a worker while the window is prepared: a large file does not
    // hold the first window.
    // Pictures stored inline by an old release are set aside as the file is read and moved to
    // files of their own once the first screen is up.
    PictureHistoryMigration::prepare(UserDefaults::standard());
    UserDefaults::standard().startLoading();
    // Stored files the app could not use as they were (a damaged history database): the user
    // hears of it once, whichever page is showing, and not before the first window is up (the
    // first page may open the database).
    NotificationCenter::defaultCenter().addObserver(
        this, GRDBDataManager::problemNotification(),
        [this](const Notification &n) { tellOnceShown(n.userInfo.value(QStringLiteral("message")).toString()); });
    ScreenWiring::registerWithApp();
    installAIPages();
    applyLightAppearance();
    createWindow(QSize(1000, 500));
    if (!UserDefaults::standard().isLoaded()) {
        // Up at once, saying what it waits for; its first screen follows when the settings are in.
        m_window->center();
        m_window->setStyleMask(MainWindow::standard);
        m_window->setBackgroundColor(kWhite);
        m_waitingPage = makeWaitingPage();
        m_window->setContentViewController(m_waitingPage);
        m_window->makeKeyAndOrderFront();
    }
    UserDefaults::standard().whenLoaded(this, [this] { finishLaunch(); });
}

void AppDelegate::finishLaunch() {
    if (!m_window)
        return;
    // The first screen takes the place of the waiting page (of nothing, when the settings were
    // in at once); a page put into the window while the settings were read stays.
    if (m_window->contentViewController() == m_waitingPage.data())
        configureWindow();
    // Shown once styled: on X11 a change of window style after mapping maps the window anew.
    m_window->makeKeyAndOrderFront();
    installCaptureHotKey();
    installScreenTranslateHotKey();
    addWindowMenuItem();
    m_firstWindowUp = true;
    PictureHistoryMigration::start(UserDefaults::standard());
    const QStringList untold = std::exchange(m_untold, {});
    for (const QString &message : untold)
        tellOnceShown(message);
}

void AppDelegate::tellOnceShown(const QString &message) {
    if (!m_firstWindowUp) {
        m_untold << message;
        return;
    }
    // After the window has been mapped and drawn.
    mainQueue().async(this, [message] { showToast(message); });
}

QWidget *AppDelegate::makeWaitingPage() {
    auto *page = new QLabel(QStringLiteral("正在读取设置…"));
    page->setAlignment(Qt::AlignCenter);
    QFont font = page->font();
    font.setPixelSize(16);
    page->setFont(font);
    page->setStyleSheet(QStringLiteral("color: #666666;"));
    return page;
}

void AppDelegate::createWindow(const QSize &size) {
    m_window = new MainWindow(size);
    m_window->setStyleMask(MainWindow::closable);
    MainWindow::setShared(m_window);
}

void AppDelegate::configureWindow() {
    MainWindow *w = m_window;
    if (!w)
        return;
    w->center();
    w->setStandardButtonHidden(MainWindow::StandardButton::zoom, true);
    w->setStandardButtonHidden(MainWindow::StandardButton::miniaturize, true);
    w->setStyleMask(MainWindow::standard);

    // The first start (nothing stored yet) opens with the onboarding, which hands over to the
    // day's consent guide.
    if (UserDefaults::standard().isEmpty()) {
        auto *onboarding = new NewGuideVC;
        onboarding->handOverTo = [this] { showConsentGuide(); };
        showGuidePage(onboarding);
        return;
    }
    if (FirstScreenRule::atLaunch(QDate::currentDate()) != FirstScreen::guide) {
        showLoginOrHome();
        return;
    }
    showConsentGuide();
}

void AppDelegate::showConsentGuide() {
    showGuidePage(new GuideVC);
}

void AppDelegate::showGuidePage(QWidget *page) {
    MainWindow *w = m_window;
    if (!w) {
        delete page;
        return;
    }
    w->setBackgroundColor(kWhite);
    w->setStyleMask(MainWindow::borderless);
    w->setContentViewController(page);
}

void AppDelegate::showLoginOrHome() {
    MainWindow *w = m_window;
    if (!w)
        return;
    w->setStyleMask(MainWindow::standard);
    if (FirstScreenRule::afterGuide() == FirstScreen::login) {
        w->setBackgroundColor(kWhite);
        w->setContentViewController(new LoginVC);
    } else {
        w->setBackgroundColor(kHomeBackground);
        w->setContentViewController(new HomeVC);
        // Centred at home's own width (1300 with the AI panel), which it took as it was shown.
        w->center();
    }
}

HotKeyCombo AppDelegate::snipHotKeyCombo() {
    return *HotKeyCombo::fromName(QStringLiteral("J"), HotKeyModifier::command);
}

HotKeyCombo AppDelegate::screenTranslateHotKeyCombo(const QString &modifierText, const QString &keyText) {
    HotKeyModifiers modifier = HotKeyModifier::command;
    if (modifierText == QLatin1String("control"))
        modifier = HotKeyModifier::control;
    else if (modifierText == QLatin1String("option"))
        modifier = HotKeyModifier::option;
    if (auto combo = HotKeyCombo::fromName(keyText, modifier))
        return *combo;
    return *HotKeyCombo::fromName(QStringLiteral("T"), modifier);
}

void AppDelegate::installCaptureHotKey() {
    m_captureHotkey.reset();
    m_captureHotkey = std::make_unique<GlobalHotKey>(
        snipHotKeyCombo(), [] { SnipManager::shared().start(); },
        GlobalHotKey::DesktopEntry{QStringLiteral("region-translate"), QStringLiteral("选取屏幕区域并翻译")});
}

void AppDelegate::installScreenTranslateHotKey() {
    if (!UserBaseModel::stored())
        return; // signed out: whatever was registered stays
    const UserDefaults &d = UserDefaults::standard();
    const HotKeyCombo combo = screenTranslateHotKeyCombo(d.string(QStringLiteral("screen_key_one")),
                                                         d.string(QStringLiteral("screen_key_two")));
    // Release the old grab first: the new key may be the same combination.
    m_captureHotkey1.reset();
    m_captureHotkey1 = std::make_unique<GlobalHotKey>(
        combo, [] { ScreenTanslateTool::shared().start(); },
        GlobalHotKey::DesktopEntry{QStringLiteral("screen-translate"), kTranslateSavedRegion});
}

void AppDelegate::addWindowMenuItem() {
    if (m_showMainWindowAction || !m_mainMenu)
        return;
    QMenu *windowMenu = nullptr;
    for (QAction *item : m_mainMenu->actions()) {
        if (item->text() == QLatin1String("Window") && item->menu())
            windowMenu = item->menu();
    }
    if (!windowMenu)
        return;
    windowMenu->addSeparator();
    m_showMainWindowAction = windowMenu->addAction(QStringLiteral("Show Main Window"));
    m_showMainWindowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    m_showMainWindowAction->setShortcutContext(Qt::ApplicationShortcut);
    connect(m_showMainWindowAction, &QAction::triggered, this, &AppDelegate::showMainWindow);
    if (m_window)
        m_window->addAction(m_showMainWindowAction);
    m_translateSavedRegionAction = windowMenu->addAction(kTranslateSavedRegion);
    connect(m_translateSavedRegionAction, &QAction::triggered, this, [this] {
        // Once the menu has left the screen, so the picture of the screen does not show it.
        mainQueue().after(kAfterMenuMs, this, [] { ScreenTanslateTool::shared().start(); });
    });
    connect(windowMenu, &QMenu::aboutToShow, this,
            [this] { m_translateSavedRegionAction->setEnabled(UserBaseModel::stored().has_value()); });

    // Linux has no dock: where the desktop offers a tray, the menu lives there and closing the
    // main window keeps the application running; elsewhere closing the last window quits.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral(":/app/velqo.svg")), this);
        m_trayIcon->setToolTip(QCoreApplication::applicationName());
        m_trayIcon->setContextMenu(m_mainMenu.get());
        connect(m_trayIcon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason == QSystemTrayIcon::Trigger)
                        applicationShouldHandleReopen();
                });
        m_trayIcon->show();
        QApplication::setQuitOnLastWindowClosed(false);
        m_mainMenu->addSeparator();
        m_mainMenu->addAction(QStringLiteral("Quit"), qApp, &QCoreApplication::quit);
    }
}

void AppDelegate::showMainWindow() {
    if (m_window) {
        m_window->deminiaturize();
        return;
    }
    createWindow(QSize(1000, 550));
    configureWindow();
    m_window->makeKeyAndOrderFront();
    installCaptureHotKey();
    installScreenTranslateHotKey();
    if (m_showMainWindowAction)
        m_window->addAction(m_showMainWindowAction);
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (m_window)
        m_window->makeKeyAndOrderFront();
    return false;
}

void AppDelegate::applyLightAppearance() {
    // The light look whatever the desktop's theme.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(fusion);
        QApplication::setPalette(fusion->standardPalette());
    }
}
