/*
 * Toggles one screen-translation session on and off. start() puts the tool in the selecting state
 * and has an overlay controller opened per screen, with this object as their owner; stop() closes
 * them and goes back to idle. The Esc hot key is unpaused only between the two.
 */
#include "screen/ScreenTanslateTool.h"

#include <QApplication>

#include "platform/log/LogPrint.h"
#include "core/UserBaseModel.h"
#include "platform/hotkey/GlobalHotKey.h"
#include "screen/SnipWindowController.h"

ScreenTanslateTool &ScreenTanslateTool::shared() {
    static ScreenTanslateTool *tool = new ScreenTanslateTool;
    return *tool;
}

ScreenTanslateTool::ScreenTanslateTool()
    : m_escHotKey(std::make_unique<GlobalHotKey>(*HotKeyCombo::fromName(QStringLiteral("Escape"), {}),
                                                 [] { ScreenTanslateTool::shared().stop(); })) {
    m_escHotKey->setPaused(true);
}

ScreenTanslateTool::~ScreenTanslateTool() = default;

void ScreenTanslateTool::start() {
    if (!UserBaseModel::stored())
        return;
    if (m_running) {
        stop();
        return;
    }
    m_running = true;
    // Raised at each start and left alone by stop(), so a value kept from an earlier session no
    // longer matches session().
    ++m_session;
    m_escHotKey->setPaused(false);
    logPrint(QStringLiteral("屏幕翻译开始"));
    m_controllers.clear();
    // Before the overlays take the focus: the window the user acted in gets the tips.
    m_startedFrom = QApplication::activeWindow();
    m_captureState = CaptureState::selecting;
    SnipWindowController::openOnEveryScreen(this, SnipWindowController::Mode::quick,
                                            [this](const QList<SnipWindowController *> &opened) {
                                                m_controllers = opened;
                                            });
}

void ScreenTanslateTool::stop() {
    if (!m_running)
        return;
    m_escHotKey->setPaused(true);
    // Cleared before the overlays close, so a nested stop() returns at once; deleteLater() keeps a
    // controller valid until its running handler has returned.
    m_running = false;
    for (SnipWindowController *c : std::as_const(m_controllers)) {
        c->close();
        c->deleteLater();
    }
    m_captureState = CaptureState::idle;
    m_controllers.clear();
    logPrint(QStringLiteral("屏幕翻译结束"));
}
