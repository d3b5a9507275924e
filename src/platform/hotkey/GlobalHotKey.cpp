/*
 * Registers system-wide hot keys through counted X11 key grabs or the desktop portal, and runs
 * their handlers on a press. A hot key registers on construction and unpausing, and lets go on
 * pausing and destruction. One with a desktop entry goes to the portal when X11 is unavailable or
 * the session is Wayland, and tries a key grab if the portal turns out unsupported. For grabs, an
 * event filter matches root-window presses by keycode and modifier mask, then posts the handler
 * call to the main queue. The process-wide registry holds raw pointers, so a hot key must leave it
 * before it dies.
 */
#include "platform/hotkey/GlobalHotKey.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>

#include "platform/dispatch/MainQueue.h"
#include "platform/hotkey/DesktopShortcuts.h"
#include "platform/log/LogPrint.h"
#include "platform/screen/DesktopCapture.h"

namespace {

constexpr quint16 kLockMask = XCB_MOD_MASK_LOCK;
constexpr quint32 kNumLockKeysym = 0xff7f;

// One grab per (keycode, modifier mask) on the root window, shared by the hot keys that use it.
// Dispatches key presses of grabbed keys to the hot keys' handlers.
class X11HotKeys : public QAbstractNativeEventFilter {
public:
    static X11HotKeys &instance() {
        static X11HotKeys registry;
        return registry;
    }

    // Connects on the first call and answers from the stored result afterwards. reason may be null
    // here, and is written only on failure.
    bool available(QString *reason) {
        connect();
        if (!m_connection && reason)
            *reason = m_unavailable;
        return m_connection != nullptr;
    }

    // Grabs the combination for hot key id; on failure returns false with the reason.
    bool add(quint64 id, GlobalHotKey *hotKey, QString *reason) {
        // Past this point reason must not be null, because the failure paths below write through
        // it unchecked.
        if (!available(reason))
            return false;
        const xcb_keycode_t keycode = keycodeFor(hotKey->combo().keysym);
        if (keycode == 0) {
            *reason = QStringLiteral("the keyboard has no key for it");
            return false;
        }
        const quint16 mask = HotKeyCombo::x11ModifierMask(hotKey->combo().modifiers);
        const QList<quint16> masks = HotKeyCombo::grabMasks(mask, numLockMask());
        QList<quint16> grabbed;
        for (quint16 m : masks) {
            if (!grab(keycode, m)) {
                // All lock-key variants are held or none: the ones already taken are given back,
                // so a refused hot key leaves no counts behind.
                for (quint16 g : grabbed)
                    ungrab(keycode, g);
                *reason = QStringLiteral("the X server refused the key grab (another application holds it)");
                return false;
            }
            grabbed.append(m);
        }
        // The id must not be in the table already. Overwriting an entry would lose its masks, and
        // their counts could then never be lowered.
        m_hotKeys.insert(id, {hotKey, keycode, mask, masks});
        return true;
    }

    void remove(quint64 id) {
        const auto it = m_hotKeys.constFind(id);
        if (it == m_hotKeys.constEnd())
            return;
        for (quint16 m : it->masks)
            ungrab(it->keycode, m);
        m_hotKeys.erase(it);
        // xcb only buffers the ungrab requests, so they are sent now rather than with some later
        // request.
        if (m_connection)
            xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override {
        if (eventType != "xcb_generic_event_t" || !m_connection)
            return false;
        auto *event = static_cast<xcb_generic_event_t *>(message);
        // The top bit of response_type is a flag and not part of the event code, so it is masked
        // off before comparing.
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
        if (press->event != m_root)
            return false;
        // Drops Caps Lock, Num Lock and the pointer-button bits above 0xff, leaving what the
        // entry's mask holds. With Num Lock on Mod2, Super+J arrives as 0x50 and becomes 0x40,
        // which equals the Super mask.
        const quint16 state = press->state & ~(kLockMask | numLockMask()) & 0xff;
        bool handled = false;
        // The loop does not stop at the first match, since several hot keys may share one
        // combination.
        for (auto it = m_hotKeys.cbegin(); it != m_hotKeys.cend(); ++it) {
            if (it->keycode != press->detail || it->mask != state)
                continue;
            handled = true;
            // Only the id travels to the queue. The hot key may be destroyed before the call runs,
            // and the fresh lookup then finds nothing, where a captured pointer would dangle.
            const quint64 id = it.key();
            // Run on the next turn so a handler may replace hot keys safely.
            mainQueue().async([id] {
                auto &self = X11HotKeys::instance();
                const auto found = self.m_hotKeys.constFind(id);
                if (found != self.m_hotKeys.constEnd())
                    found->hotKey->trigger();
            });
        }
        // True tells Qt to stop processing the event, so a press that matched a hot key goes no
        // further in the application.
        return handled;
    }

private:
    struct Entry {
        GlobalHotKey *hotKey;
        xcb_keycode_t keycode;
        quint16 mask;
        QList<quint16> masks;
    };

    // Makes a single attempt, whose outcome is final. The first call must therefore come after the
    // QGuiApplication exists; an earlier one leaves X11 unavailable for the rest of the process.
    void connect() {
        if (m_connection || m_tried)
            return;
        m_tried = true;
        auto *app = qGuiApp;
        if (!app) {
            m_unavailable = QStringLiteral("no GUI application");
            return;
        }
        auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11 || !x11->connection()) {
            const QString platform = QGuiApplication::platformName();
            m_unavailable = platform.startsWith(QLatin1String("wayland"))
                                ? QStringLiteral("Wayland sessions offer no global key grabs")
                                : QStringLiteral("no X11 display (Qt platform \"%1\")").arg(platform);
            return;
        }
        m_connection = x11->connection();
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
        // Needs m_connection and m_symbols, so it follows both. The mask is read once and kept.
        m_numLockMask = findNumLockMask();
        app->installNativeEventFilter(this);
    }

    // Returns the first keycode that carries the keysym, or 0 if there is none. The list comes
    // from xcb and is freed here.
    xcb_keycode_t keycodeFor(quint32 keysym) const {
        xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        if (!codes)
            return 0;
        const xcb_keycode_t code = codes[0] == XCB_NO_SYMBOL ? 0 : codes[0];
        std::free(codes);
        return code;
    }

    quint16 numLockMask() const { return m_numLockMask; }

    // Finds which modifier Num Lock is attached to, and keeps Mod2 if the reply fails or the key
    // is not in the map.
    quint16 findNumLockMask() const {
        const xcb_keycode_t numLock = keycodeFor(kNumLockKeysym);
        quint16 mask = XCB_MOD_MASK_2; // the usual place of Num Lock
        auto cookie = xcb_get_modifier_mapping(m_connection);
        xcb_get_modifier_mapping_reply_t *reply =
            xcb_get_modifier_mapping_reply(m_connection, cookie, nullptr);
        if (!reply)
            return mask;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        if (numLock) {
            for (int mod = 0; mod < 8; ++mod) {
                for (int k = 0; k < perModifier; ++k) {
                    // The reply is eight rows, Shift, Lock, Control, Mod1 to Mod5, with
                    // perModifier keycodes each. With 4 per row, a match at index 17 is row 4,
                    // giving 1 << 4 = 16, which is Mod2.
                    if (codes[mod * perModifier + k] == numLock)
                        mask = quint16(1 << mod);
                }
            }
        }
        std::free(reply);
        return mask;
    }

    // Packs the pair into one hash key: keycode 44 with mask 64 gives (44 << 16) | 64 = 2883648.
    // The mask fills the low 16 bits, so different pairs never collide.
    static quint32 grabKey(xcb_keycode_t keycode, quint16 mask) { return (quint32(keycode) << 16) | mask; }

    bool grab(xcb_keycode_t keycode, quint16 mask) {
        // operator[] inserts a count of 0 for a new pair, which is why the failure path has to
        // remove it again.
        int &count = m_grabs[grabKey(keycode, mask)];
        if (count == 0) {
            // owner_events false: the press is always reported on the root window, also while
            // one of our own windows has the focus.
            auto cookie = xcb_grab_key_checked(m_connection, 0, m_root, mask, keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC);
            // Waits for the server's answer, so a refusal is known before add() returns. A null
            // result means the grab succeeded.
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                m_grabs.remove(grabKey(keycode, mask));
                return false;
            }
        }
        ++count;
        return true;
    }

    void ungrab(xcb_keycode_t keycode, quint16 mask) {
        const auto it = m_grabs.find(grabKey(keycode, mask));
        if (it == m_grabs.end())
            return;
        // The server grab goes only with its last user. When a new hot key replaces an old one
        // with the same combination, the count runs 1, 2, 1 and the key stays grabbed throughout.
        if (--it.value() == 0) {
            xcb_ungrab_key(m_connection, keycode, m_root, mask);
            m_grabs.erase(it);
        }
    }

    bool m_tried = false;
    QString m_unavailable;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t *m_symbols = nullptr;
    quint16 m_numLockMask = 0;
    QHash<quint32, int> m_grabs;
    QHash<quint64, Entry> m_hotKeys;
};

quint64 nextHotKeyId() {
    static quint64 id = 0;
    return ++id;
}

} // namespace

GlobalHotKey::GlobalHotKey(const HotKeyCombo &combo, Handler handler, DesktopEntry entry)
    : m_combo(combo)
    , m_handler(std::move(handler))
    , m_entry(std::move(entry))
    , m_id(nextHotKeyId()) {
    registerGrab();
}

GlobalHotKey::~GlobalHotKey() {
    releaseGrab();
}

void GlobalHotKey::setPaused(bool paused) {
    // Keeps registering and releasing in pairs; registering twice would count the same grabs twice
    // for one id.
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        releaseGrab();
    else
        registerGrab();
}

void GlobalHotKey::trigger() const {
    // Calling an empty std::function would throw.
    if (m_handler)
        m_handler();
}

bool GlobalHotKey::isRegistered() const {
    // Asked afresh each time, because the portal binds after registerGrab() has returned.
    if (m_viaPortal)
        return DesktopShortcuts::shared().isBound(m_entry.id);
    return m_registered;
}

bool GlobalHotKey::usesDesktopPortal() {
    return !X11HotKeys::instance().available(nullptr) || DesktopCapture::isWaylandSession();
}

namespace {
QString unsupportedReason() {
    QString reason;
    if (!X11HotKeys::instance().available(&reason))
        reason += QStringLiteral("; ");
    else
        reason = QStringLiteral("key grabs under XWayland work only while our own window has the focus; ");
    return reason + QStringLiteral("the desktop portal offers no global shortcuts (%1)")
                        .arg(DesktopShortcuts::shared().failure());
}
} // namespace

bool GlobalHotKey::isSupported(QString *reason) {
    if (!usesDesktopPortal())
        return true;
    DesktopShortcuts &portal = DesktopShortcuts::shared();
    portal.probe();
    // A portal that has not answered yet counts as supported; onSupportChanged() reports when that
    // changes.
    if (portal.state() != DesktopShortcuts::State::unsupported)
        return true;
    if (reason)
        *reason = unsupportedReason();
    return false;
}

void GlobalHotKey::onSupportChanged(QObject *context, std::function<void()> fn) {
    QObject::connect(&DesktopShortcuts::shared(), &DesktopShortcuts::stateChanged, context, std::move(fn));
}

// With the portal, true means only that the shortcut was offered; isRegistered() tells whether it
// is bound.
bool GlobalHotKey::registerGrab() {
    if (m_entry.id.isEmpty() || !usesDesktopPortal())
        return registerKeyGrab();
    // Set before add(), so that the fallback, whenever it runs, has the last word on this flag.
    m_viaPortal = true;
    m_failure.clear();
    DesktopShortcuts::Shortcut shortcut;
    shortcut.id = m_entry.id;
    shortcut.description = m_entry.description;
    shortcut.preferredTrigger = m_combo.portalTrigger();
    shortcut.activated = [this] { trigger(); };
    // When an object is replaced, the new one adds its shortcut under the same id before the old
    // one is destroyed. The owner pointer keeps the old one's remove() from taking the new
    // shortcut away.
    shortcut.owner = this;
    shortcut.fallback = [this] {
        // The desktop has no global shortcuts for us: a key grab, where there is X11 at all.
        m_viaPortal = false;
        const bool grabbed = registerKeyGrab();
        // Comes after registerKeyGrab(), which overwrites m_failure. In a Wayland session the
        // reason is recorded even if the grab succeeded.
        if (!grabbed || DesktopCapture::isWaylandSession())
            m_failure = unsupportedReason();
    };
    logPrint(QStringLiteral("global hot key %1 offered to the desktop portal as \"%2\"")
                 .arg(m_combo.describe(), m_entry.id));
    DesktopShortcuts::shared().add(shortcut);
    return true;
}

bool GlobalHotKey::registerKeyGrab() {
    QString reason;
    m_registered = X11HotKeys::instance().add(m_id, this, &reason);
    m_failure = m_registered ? QString() : reason;
    if (m_registered)
        logPrint(QStringLiteral("global hot key %1 registered").arg(m_combo.describe()));
    else
        logPrint(QStringLiteral("global hot key %1 not registered: %2").arg(m_combo.describe(), reason));
    return m_registered;
}

void GlobalHotKey::releaseGrab() {
    // Tests the id and not m_viaPortal, which the fallback clears. Removal also ends the use of
    // the lambdas that capture this object.
    if (!m_entry.id.isEmpty())
        DesktopShortcuts::shared().remove(m_entry.id, this);
    m_viaPortal = false;
    if (!m_registered)
        return;
    X11HotKeys::instance().remove(m_id);
    m_registered = false;
}
