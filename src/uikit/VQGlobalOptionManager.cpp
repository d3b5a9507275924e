/*
 * Owns the floating subtitle window and the settings window, and passes the display options on to
 * TranslateOptions. Each window is built on first need around a page made by PageHooks and tracked
 * by a guarded pointer. The settings window is kept for reuse, while the floating one is stopped,
 * forgotten and deleted whichever way it closes. Opening the floating window also runs the stored
 * options through the setters, so the open window and the shared options agree.
 */
#include "uikit/VQGlobalOptionManager.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Defaults.h"
#include "uikit/PageHooks.h"
#include "core/TranslateSettingModel.h"
#include "platform/dispatch/MainQueue.h"

namespace {

// A top-level window holding one page that fills it.
QWidget *makeWindow(QWidget *page, Qt::WindowFlags flags) {
    auto *window = new QWidget(nullptr, flags);
    window->setWindowTitle(QString());
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout makes the window the page's parent, so deleting the window deletes the page, and
    // livePageOf can find it as a direct child.
    layout->addWidget(page);
    return window;
}

// The page maker makes, or an empty page while the app has given none.
QWidget *makePage(const PageHooks::Make &maker) {
    QWidget *page = PageHooks::make(maker);
    return page ? page : new QWidget;
}

void setWindowBackground(QWidget *window, const QColor &color) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, color);
    window->setPalette(p);
    // Auto-fill paints the palette colour even on the floating window, whose translucent attribute
    // keeps Qt from drawing a background of its own.
    window->setAutoFillBackground(true);
}

} // namespace

VQGlobalOptionManager &VQGlobalOptionManager::shared() {
    // Never deleted, so its destructor does not run during static destruction at exit.
    static VQGlobalOptionManager *manager = new VQGlobalOptionManager;
    return *manager;
}

// Announced by nothing: the open floating window takes the new colour at once.
void VQGlobalOptionManager::setBackgroundColor(const QString &value) {
    options().setBackgroundColor(value);
    if (m_translateWindow)
        setWindowBackground(m_translateWindow, translateWindowBackground(value));
}

QColor VQGlobalOptionManager::translateWindowBackground(const QString &hex) {
    QColor c(hex);
    if (!c.isValid())
        c = QColor(TranslateSettingModel::defaultModel().backgroundColor);
    // Set last, so an alpha value contained in the text is replaced by the fixed one.
    c.setAlphaF(kTranslateWindowAlpha);
    return c;
}

QRect VQGlobalOptionManager::translateWindowFrame(const QRect &screen) {
    const int x = screen.x() + (screen.width() - kTranslateWindowSize.width()) / 2;
    // On a 1920 × 1080 screen at the origin, x = (1920 - 900) / 2 = 510 and y = 1080 - 100 - 200 =
    // 780.
    const int y = screen.y() + screen.height() - kTranslateWindowBottom - kTranslateWindowSize.height();
    return QRect(QPoint(x, y), kTranslateWindowSize);
}

void VQGlobalOptionManager::deminiaturize(QWidget *window) {
    if (!window)
        return;
    // Clears only the minimised bit, so a window that was maximised before comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget *VQGlobalOptionManager::settingWindow() {
    if (!m_settingWindow) {
        QWidget *window = makeWindow(makePage(PageHooks::shared().settingsPage), Qt::Window);
        setWindowBackground(window, QColor(240, 248, 246));
        window->resize(kSettingWindowSize);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(), kSettingWindowSize);
            frame.moveCenter(screen->availableGeometry().center());
            window->move(frame.topLeft());
        }
        m_settingWindow = window;
    }
    return m_settingWindow;
}

void VQGlobalOptionManager::showSettingWindow(QWidget *from) {
    QWidget *window = settingWindow();
    // Opened from a window that stays on top (the floating subtitles), the settings stay on
    // top as well: they open above it instead of under it.
    const bool onTop = from && from->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    // Qt hides a visible window when its flags change, so the flag is touched only when it
    // differs, and deminiaturize below shows the window again.
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    deminiaturize(window);
}

QWidget *VQGlobalOptionManager::livePageOf(QWidget *window) {
    // The layout is a direct child as well, but it is not a widget, so the search finds the page
    // that makeWindow added.
    return window ? window->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void VQGlobalOptionManager::openTranslateWindow() {
    if (!m_translateWindow) {
        // Titled, closable, resizable; not minimisable. The live page may change the pin later.
        QWidget *window =
            makeWindow(makePage(PageHooks::shared().livePage), Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                   Qt::WindowStaysOnTopHint);
        window->setAttribute(Qt::WA_TranslucentBackground);
        setWindowBackground(window, translateWindowBackground(backgroundColor()));
        const QScreen *screen = QGuiApplication::primaryScreen();
        window->setGeometry(
            translateWindowFrame(screen ? screen->geometry() : QRect(QPoint(), kTranslateWindowSize)));
        // Lets eventFilter see the window's Close events, which is how a click on the title bar's
        // close button reaches windowShouldClose.
        window->installEventFilter(this);
        m_translateWindow = window;
    }

    // Runs on every open, also when the window already exists. The window is stored in
    // m_translateWindow before this point because setBackgroundColor recolours it only through
    // that pointer.
    if (const auto stored = Defaults::get(TranslateSettingModel::key())) {
        const TranslateSettingModel m = *stored;
        setFontSize(m.fontSize);
        setIsMicRelay(m.isMicRelay);
        setSubtitleLines(m.subtitleLines);
        setIsShowBilingual(m.isShowBilingual);
        setBackgroundColor(m.backgroundColor);
        setOriginalTextColor(m.originalTextColor);
        setTranslationTextColor(m.translationTextColor);
    }
    deminiaturize(m_translateWindow);
}

void VQGlobalOptionManager::stopLivePage(QWidget *page) {
    if (page && PageHooks::shared().stopLivePage)
        PageHooks::shared().stopLivePage(page);
}

void VQGlobalOptionManager::closeTranslateWindow() {
    // Forgotten first, so the close below is not taken for the user's own.
    QPointer<QWidget> window = m_translateWindow;
    m_translateWindow = nullptr;
    if (!window)
        return;
    // The Close event still passes through eventFilter, but windowShouldClose finds no tracked
    // window and returns early, so the page is stopped once, by the next line.
    window->close();
    stopLivePage(livePageOf(window));
    window->deleteLater();
}

// Closing is allowed in both cases; the stop and the deletion happen only for the tracked floating
// window.
bool VQGlobalOptionManager::windowShouldClose(QWidget *sender) {
    if (!m_translateWindow || sender != m_translateWindow)
        return true;
    stopLivePage(livePageOf(m_translateWindow));
    // Deletion is deferred because this runs inside the window's own Close event, and Qt still
    // uses the window after the filter returns. The page must be stopped before, while it is
    // alive.
    m_translateWindow->deleteLater();
    m_translateWindow = nullptr;
    return true;
}

bool VQGlobalOptionManager::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::Close && watched->isWidgetType())
        event->setAccepted(windowShouldClose(static_cast<QWidget *>(watched)));
    // The base filter returns false, so the event goes on to the window's own close handling.
    return QObject::eventFilter(watched, event);
}

void VQGlobalOptionManager::closeSettingWindow() {
    settingWindow()->close();
    if (PageHooks::shared().showHomeSection)
        PageHooks::shared().showHomeSection(1);
}

void VQGlobalOptionManager::showHome(const std::function<void(QWidget *home)> &onHome) {
    mainQueue().async(this, [onHome] {
        // The hook is looked up when the queued block runs, not when showHome is called, so a hook
        // set in between is used.
        if (PageHooks::shared().showHome)
            PageHooks::shared().showHome(onHome);
    });
}
