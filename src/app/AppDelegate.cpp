#include "app/AppDelegate.h"

#include "app/AIWiring.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QStyle>
#include <QStyleFactory>
#include <QSystemTrayIcon>

#include "core/FirstScreenRule.h"
#include "app/ScreenWiring.h"
#include "platform/log/LogPrint.h"
#include "core/UserBaseModel.h"
#include "history/GRDBDataManager.h"
#include "home/HomeVC.h"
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
    ScreenWiring::registerWithApp();
    installAIPages();
    applyLightAppearance();
    createWindow(QSize(1000, 500));
    configureWindow();
    // Shown once styled: on X11 a change of window style after mapping maps the window anew.
    m_window->makeKeyAndOrderFront();
    installCaptureHotKey();
    installScreenTranslateHotKey();
    addWindowMenuItem();
    // Stored files the app could not use as they were (a damaged history database): the user
    // hears of it once, whichever page is showing.
    NotificationCenter::defaultCenter().addObserver(
        this, GRDBDataManager::problemNotification(),
        [](const Notification &n) { showToast(n.userInfo.value(QStringLiteral("message")).toString()); });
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

    const QDate today = QDate::currentDate();
    if (FirstScreenRule::atLaunch(today) != FirstScreen::guide) {
        showLoginOrHome();
        return;
    }
    w->setBackgroundColor(kWhite);
    w->setStyleMask(MainWindow::borderless);
    w->setContentViewController(new GuideVC);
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
        GlobalHotKey::DesktopEntry{QStringLiteral("screen-translate"), QStringLiteral("翻译已保存的屏幕区域")});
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
