#pragma once

#include <QString>

#include <functional>

#include "platform/hotkey/HotKeyCombo.h"

// A system-wide hot key. It is registered while the object lives (an X11 key grab on the root
// window, with the Caps Lock and Num Lock variants) and released when the object is destroyed,
// so assigning a new object to a holder replaces the hot key. The handler runs on the main
// thread when the combination is pressed.
//
// Without an X11 connection (Wayland, offscreen) or when the X server refuses the grab (another
// client holds it), the hot key stays unregistered and one log line says why.
class GlobalHotKey {
public:
    using Handler = std::function<void()>;

    GlobalHotKey(const HotKeyCombo &combo, Handler handler);
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey &) = delete;
    GlobalHotKey &operator=(const GlobalHotKey &) = delete;

    const HotKeyCombo &combo() const { return m_combo; }
    bool isRegistered() const { return m_registered; }

    // A paused hot key gives its grab back until it is unpaused.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);

    // Why registration failed ("" while registered).
    QString failureReason() const { return m_failure; }

    // Runs the handler, as a key press does.
    void trigger() const;

    // Whether global hot keys can work in this process (an X11 connection), and if not, why.
    static bool isSupported(QString *reason = nullptr);

private:
    bool registerGrab();
    void releaseGrab();

    HotKeyCombo m_combo;
    Handler m_handler;
    quint64 m_id;
    bool m_registered = false;
    bool m_paused = false;
    QString m_failure;
};
