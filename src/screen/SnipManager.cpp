/*
 * Runs at most one region picking at a time. Opening records the surroundings first and then asks
 * for an overlay on each screen, whose controllers arrive through a callback; ending closes them
 * and clears what was recorded. The session number is raised at each opening and not reset, so a
 * late step can tell that its picking is over.
 */
#include "screen/SnipManager.h"

#include <QApplication>
#include <QScreen>

#include "platform/log/LogPrint.h"
#include "core/UserBaseModel.h"
#include "platform/hotkey/GlobalHotKey.h"
#include "platform/screen/WindowList.h"
#include "screen/ScreenTool.h"
#include "screen/SnipWindowController.h"

// Allocated once and not deleted, so no destructor runs at program exit.
SnipManager &SnipManager::shared() {
    static SnipManager *manager = new SnipManager;
    return *manager;
}

SnipManager::SnipManager()
    : m_escHotKey(std::make_unique<GlobalHotKey>(*HotKeyCombo::fromName(QStringLiteral("Escape"), {}),
                                                 [] { SnipManager::shared().end(); })) {
    // The key starts paused, so Esc is left to other programs until a picking opens.
    m_escHotKey->setPaused(true);
}

SnipManager::~SnipManager() = default;

void SnipManager::start() {
    if (!UserBaseModel::stored() || m_running)
        return;
    m_running = true;
    ++m_session;
    m_escHotKey->setPaused(false);
    logPrint(QStringLiteral("区域截图开始"));
    ScreenTool::shared().featureOpened(this);
    // Taken before the overlays open, so that they are not among the listed windows.
    m_windowFrames = WindowList::frontToBack();
    // Before the overlays take the focus: the window the user acted in gets the tips.
    m_startedFrom = QApplication::activeWindow();
    m_controllers.clear();
    m_captureState = CaptureState::hilight;
    SnipWindowController::openOnEveryScreen(this, SnipWindowController::Mode::picker,
                                            [this](const QList<SnipWindowController *> &opened) {
                                                m_controllers = opened;
                                            });
}

// The running flag is cleared before the overlays close, so a nested call returns at once.
// Deletion is deferred because an overlay can reach this through closeOverlays while its own
// handler is still running.
void SnipManager::end() {
    if (!m_running)
        return;
    m_escHotKey->setPaused(true);
    m_running = false;
    for (SnipWindowController *c : std::as_const(m_controllers)) {
        c->close();
        c->deleteLater();
    }
    m_captureState = CaptureState::idle;
    m_controllers.clear();
    m_windowFrames.clear();
    m_startedFrom = nullptr;
    ScreenTool::shared().featureClosed(this);
}
