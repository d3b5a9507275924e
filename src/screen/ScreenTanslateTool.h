#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "screen/SnipOwner.h"

class GlobalHotKey;
class SnipWindowController;

// Translates the saved screen region: the user's screen-translation key opens one overlay per
// screen, selects the saved region on its screen and translates it a quarter second later; the
// same key, Esc, "取消" or a click closes it again.
class ScreenTanslateTool : public SnipOwner {
public:
    static ScreenTanslateTool &shared();
    ~ScreenTanslateTool() override;

    // While a profile is stored: stops the tool when it runs, else starts it. Signed out: nothing.
    void start();
    void stop();

    bool isRunning() const override { return m_running; }
    const QList<SnipWindowController *> &controllers() const { return m_controllers; }
    GlobalHotKey *escHotKey() const { return m_escHotKey.get(); }

    CaptureState captureState() const override { return m_captureState; }
    void setCaptureState(CaptureState state) override { m_captureState = state; }
    void closeOverlays() override { stop(); }
    quint64 session() const override { return m_session; }
    QWidget *startedFrom() const override { return m_startedFrom; }

private:
    ScreenTanslateTool();
    bool m_running = false;
    quint64 m_session = 0;
    CaptureState m_captureState = CaptureState::idle;
    QList<SnipWindowController *> m_controllers;
    std::unique_ptr<GlobalHotKey> m_escHotKey;
    QPointer<QWidget> m_startedFrom;
};
