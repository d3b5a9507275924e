#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "platform/hotkey/HotKeyCombo.h"

// A system-wide hot key. It is registered while the object lives and released when the object
// is destroyed, so assigning a new object to a holder replaces the hot key. The handler runs on
// the main thread when the combination is pressed.
//
// In an X11 session it is an X11 key grab on the root window, with the Caps Lock and Num Lock
// variants. Elsewhere (a Wayland session, natively or under XWayland, where a key grab works
// only while one of our own windows has the focus) a hot key with a desktop entry is bound
// through the desktop portal's global shortcuts where the desktop offers them, and falls back
// to the key grab where it does not. Without either, or when the X server refuses the grab
// (another client holds it), the hot key stays unregistered and one log line says why.
class GlobalHotKey {
public:
    using Handler = std::function<void()>;

    // How the desktop lists a hot key the user reaches from anywhere. Hot keys without one (Esc
    // while an overlay is open) are only ever key grabs.
    struct DesktopEntry {
        QString id;
        QString description;
    };

    GlobalHotKey(const HotKeyCombo &combo, Handler handler, DesktopEntry entry = {});
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey &) = delete;
    GlobalHotKey &operator=(const GlobalHotKey &) = delete;

    const HotKeyCombo &combo() const { return m_combo; }
    bool isRegistered() const;

    // A paused hot key gives its grab back until it is unpaused.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);

    // Why registration failed ("" while registered).
    QString failureReason() const { return m_failure; }

    // Runs the handler, as a key press does.
    void trigger() const;

    // Whether global hot keys can work in this process (an X11 session, or the desktop portal
    // while it has not said no), and if not, why.
    static bool isSupported(QString *reason = nullptr);
    // Runs fn (while context lives) whenever the answer of isSupported may have changed: the
    // desktop portal answers some time after the first hot key asks it.
    static void onSupportChanged(QObject *context, std::function<void()> fn);

private:
    bool registerGrab();
    bool registerKeyGrab();
    void releaseGrab();
    static bool usesDesktopPortal();

    HotKeyCombo m_combo;
    Handler m_handler;
    DesktopEntry m_entry;
    quint64 m_id;
    bool m_viaPortal = false;
    bool m_registered = false;
    bool m_paused = false;
    QString m_failure;
};
