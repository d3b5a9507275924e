#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The application's global shortcuts as the desktop portal's GlobalShortcuts interface keeps
// them (KDE Plasma, GNOME 48 and later): one session with the portal, the shortcuts bound to
// it with their descriptions and preferred keys, and Activated signals run their handlers.
// The desktop decides the actual keys (the user may change them in its settings).
//
// The first shortcut added opens the session. Every later change binds the whole set again in
// a new session, once per turn of the event loop. Where the portal does not offer the
// interface (or no session bus answers), the state turns unsupported and stays so, and each
// shortcut's fallback runs once.
class DesktopShortcuts : public QObject {
    Q_OBJECT
public:
    enum class State { idle, pending, bound, unsupported };

    struct Shortcut {
        QString id;
        QString description;
        QString preferredTrigger; // "LOGO+j"
        std::function<void()> activated;
        std::function<void()> fallback; // runs when the portal turns out to be unsupported
        const void *owner = nullptr;    // who added it: only the owner removes it
    };

    explicit DesktopShortcuts(const QDBusConnection &bus, QObject *parent = nullptr);
    ~DesktopShortcuts() override;

    // The process's shortcuts, on the session bus.
    static DesktopShortcuts &shared();

    // Adds or replaces the shortcut of that id.
    void add(const Shortcut &shortcut);
    // Removes the shortcut of that id while it is still the owner's.
    void remove(const QString &id, const void *owner);

    // Asks the portal (opening the session) without binding anything yet.
    void probe();
    State state() const { return m_state; }
    // Why the portal cannot be used ("" unless unsupported).
    QString failure() const { return m_failure; }
    // Whether the shortcut of that id is bound with the portal now.
    bool isBound(const QString &id) const;
    QString sessionHandle() const { return m_session.path(); }

    static constexpr int kTimeoutMs = 10000;
    // Binding may wait for the user: some desktops ask before they take the keys.
    static constexpr int kBindTimeoutMs = 5 * 60 * 1000;

Q_SIGNALS:
    void stateChanged();

private Q_SLOTS:
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options).
    void onActivated(const QDBusMessage &signal);

private:
    void scheduleSync();
    void sync();
    void createSession();
    void bind();
    void closeSession();
    void setState(State state, const QString &failure = {});
    // What a binding holds: each shortcut's id, description and key.
    QStringList signature() const;

    QDBusConnection m_bus;
    QList<Shortcut> m_shortcuts;
    QStringList m_boundIds;
    QStringList m_boundSignature;
    QDBusObjectPath m_session;
    bool m_sessionBound = false;
    bool m_busy = false;
    State m_state = State::idle;
    QString m_failure;
    QTimer m_syncTimer;
    quint64 m_generation = 0;
};
