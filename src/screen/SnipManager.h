#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <memory>

#include "screen/SnipOwner.h"

class GlobalHotKey;
class SnipWindowController;

// The screen-region picker started by the Super+J hot key and the page's "设置选区": one
// overlay per screen, in which the user lights a window or drags a region, then translates it
// at once or saves it for the quick translation. Esc is a global hot key only while it is open.
class SnipManager : public SnipOwner {
public:
    static SnipManager &shared();
    ~SnipManager() override;

    // While a profile is stored and no picking runs: opens the overlays. Otherwise nothing.
    void start();
    // Closes the overlays (Esc, "取消", a double-click outside the selection, a save).
    void end();
    void stop() { end(); }

    bool isRunning() const override { return m_running; }
    bool isWorking() const { return m_running; }
    const QList<SnipWindowController *> &controllers() const { return m_controllers; }
    GlobalHotKey *escHotKey() const { return m_escHotKey.get(); }

    CaptureState captureState() const override { return m_captureState; }
    void setCaptureState(CaptureState state) override { m_captureState = state; }
    void closeOverlays() override { end(); }
    quint64 session() const override { return m_session; }
    QList<QRect> windowFrames() const override { return m_windowFrames; }
    QWidget *startedFrom() const override { return m_startedFrom; }

private:
    SnipManager();
    bool m_running = false;
    quint64 m_session = 0;
    CaptureState m_captureState = CaptureState::idle;
    QList<QRect> m_windowFrames;
    QPointer<QWidget> m_startedFrom;
    QList<SnipWindowController *> m_controllers;
    std::unique_ptr<GlobalHotKey> m_escHotKey;
};
