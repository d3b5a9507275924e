/*
 * Registers global shortcuts with the desktop portal over D-Bus and runs a shortcut's handler when
 * the portal signals it. Changes to the list start a zero-delay timer, whose sync() compares the
 * list with what the portal holds and takes the next step: create a session, bind the list, or
 * replace a session already bound. One request is under way at a time, and a successful reply
 * calls sync() again to go on. Without a bus or a portal session the state becomes unsupported,
 * and each shortcut's fallback is run instead.
 */
#include "platform/hotkey/DesktopShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>

#include "platform/log/LogPrint.h"
#include "platform/screen/PortalRequest.h"

namespace {
constexpr const char *kInterface = "org.freedesktop.portal.GlobalShortcuts";

// One entry of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};
} // namespace

// Has to stand at global scope, which is why the unnamed namespace is closed and opened again
// around it.
Q_DECLARE_METATYPE(PortalShortcut)

namespace {
// The order of the fields is the wire format (sa{sv}), so both operators must keep it. Registering
// the type with D-Bus needs the reading one as well, though entries are only sent here.
QDBusArgument &operator<<(QDBusArgument &arg, const PortalShortcut &s) {
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument &operator>>(const QDBusArgument &arg, PortalShortcut &s) {
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}
} // namespace

DesktopShortcuts::DesktopShortcuts(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus) {
    // Both the entry and its list must be registered before bind() puts the list into a message,
    // or D-Bus cannot marshal it.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_syncTimer.setSingleShot(true);
    // Zero delay: several changes made in one turn of the event loop end in a single sync().
    m_syncTimer.setInterval(0);
    connect(&m_syncTimer, &QTimer::timeout, this, &DesktopShortcuts::sync);
    if (m_bus.isConnected())
        m_bus.connect(QString::fromLatin1(PortalRequest::kService), QString::fromLatin1(PortalRequest::kPath),
                      QString::fromLatin1(kInterface), QStringLiteral("Activated"), this,
                      SLOT(onActivated(QDBusMessage)));
}

DesktopShortcuts::~DesktopShortcuts() {
    closeSession();
}

// Made on first use and never deleted, so its destructor does not run at exit.
DesktopShortcuts &DesktopShortcuts::shared() {
    static DesktopShortcuts *shortcuts = new DesktopShortcuts(QDBusConnection::sessionBus());
    return *shortcuts;
}

// An entry with the same id is replaced, whoever owns it. The new one is in the list before
// anything else happens, so that setState() finds it if the bus turns out to be missing; the
// fallback can therefore run before add() returns.
void DesktopShortcuts::add(const Shortcut &shortcut) {
    m_shortcuts.removeIf([&](const Shortcut &s) { return s.id == shortcut.id; });
    m_shortcuts.append(shortcut);
    if (m_state == State::unsupported) {
        if (shortcut.fallback)
            shortcut.fallback();
        return;
    }
    scheduleSync();
}

// The owner must match too: after another owner has added the same id, a late removal by the
// earlier one leaves the new entry alone.
void DesktopShortcuts::remove(const QString &id, const void *owner) {
    for (qsizetype i = 0; i < m_shortcuts.size(); ++i) {
        if (m_shortcuts.at(i).id == id && m_shortcuts.at(i).owner == owner) {
            m_shortcuts.removeAt(i);
            scheduleSync();
            return;
        }
    }
}

// The state is bound after a refusal as well, so the list of ids decides; it is empty then, and
// also while a session is being replaced.
bool DesktopShortcuts::isBound(const QString &id) const {
    return m_state == State::bound && m_boundIds.contains(id);
}

// Finds out whether the portal gives a session even when no shortcut has been added; sync() then
// leaves that session open and unbound for the first add().
void DesktopShortcuts::probe() {
    if (m_state == State::idle)
        scheduleSync();
}

void DesktopShortcuts::scheduleSync() {
    if (m_state == State::unsupported)
        return;
    if (m_state == State::idle) {
        if (!m_bus.isConnected()) {
            setState(State::unsupported, QStringLiteral("no D-Bus session bus"));
            return;
        }
        setState(State::pending);
    }
    m_syncTimer.start();
}

// Returns while a request is under way; a change made meanwhile is picked up when a successful
// reply calls this again.
void DesktopShortcuts::sync() {
    if (m_busy || m_state == State::unsupported)
        return;
    if (m_session.path().isEmpty()) {
        createSession();
        return;
    }
    if (m_sessionBound) {
        if (signature() == m_boundSignature)
            return;
        // A session binds once: a changed set goes to a new one.
        closeSession();
        createSession();
        return;
    }
    if (!m_shortcuts.isEmpty())
        bind();
}

// What the portal was told, as text to compare. The order counts: with a and b bound, adding a
// again moves it to the end, and the list b, a differs from a, b.
QStringList DesktopShortcuts::signature() const {
    QStringList out;
    for (const Shortcut &s : m_shortcuts)
        out.append(s.id + QLatin1Char('\n') + s.description + QLatin1Char('\n') + s.preferredTrigger);
    return out;
}

void DesktopShortcuts::createSession() {
    m_busy = true;
    // Each request takes a new number, and its reply is dropped if a later request has been sent
    // since.
    const quint64 generation = ++m_generation;
    PortalRequest::send(
        m_bus, QString::fromLatin1(kInterface), QStringLiteral("CreateSession"), {},
        {{QStringLiteral("session_handle_token"), PortalRequest::newToken()}}, kTimeoutMs, this,
        [this, generation](uint response, const QVariantMap &results, const QString &error) {
            if (generation != m_generation)
                return;
            m_busy = false;
            const QVariant handle = results.value(QStringLiteral("session_handle"));
            // The handle is accepted both as an object path and as a plain string.
            const QString path = handle.canConvert<QDBusObjectPath>() && handle.userType() != QMetaType::QString
                                     ? handle.value<QDBusObjectPath>().path()
                                     : handle.toString();
            // A successful reply without a handle counts as a failure too, since nothing could be
            // bound to it.
            if (response != PortalRequest::success || path.isEmpty()) {
                setState(State::unsupported,
                         error.isEmpty() ? QStringLiteral("the desktop portal refused a shortcuts session (%1)").arg(response)
                                         : error);
                return;
            }
            m_session = QDBusObjectPath(path);
            m_sessionBound = false;
            // Goes on to bind(), with the list as it is now rather than as it was when the session
            // was asked for.
            sync();
        });
}

void DesktopShortcuts::bind() {
    m_busy = true;
    const quint64 generation = ++m_generation;
    QList<PortalShortcut> list;
    QStringList ids;
    // Taken when the request is sent and recorded on reply. If a is sent and b is added during the
    // wait, the recorded set is still a alone, so the sync() after the reply sees a difference and
    // starts a new session.
    const QStringList bound = signature();
    for (const Shortcut &s : std::as_const(m_shortcuts)) {
        list.append({s.id,
                     {{QStringLiteral("description"), s.description},
                      {QStringLiteral("preferred_trigger"), s.preferredTrigger}}});
        ids.append(s.id);
    }
    PortalRequest::send(
        m_bus, QString::fromLatin1(kInterface), QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(m_session), QVariant::fromValue(list), QString()}, {}, kBindTimeoutMs, this,
        [this, generation, ids, bound](uint response, const QVariantMap &, const QString &error) {
            if (generation != m_generation)
                return;
            m_busy = false;
            // Set after a refusal as well: together with the signature it keeps sync() from asking
            // again for the same set.
            m_sessionBound = true;
            m_boundSignature = bound;
            if (response != PortalRequest::success) {
                // Cancelled by the user or refused: the keys stay unbound until they change.
                logPrint(QStringLiteral("global shortcuts not bound by the desktop portal: %1")
                             .arg(error.isEmpty() ? QString::number(response) : error));
                m_boundIds.clear();
                setState(State::bound);
                return;
            }
            m_boundIds = ids;
            logPrint(QStringLiteral("global shortcuts bound by the desktop portal: %1").arg(ids.join(QStringLiteral(", "))));
            setState(State::bound);
            sync();
        });
}

// Does not wait for the portal's answer. Clearing the path is what makes sync() create a new
// session and onActivated() ignore signals that still arrive for the old one.
void DesktopShortcuts::closeSession() {
    if (m_session.path().isEmpty())
        return;
    if (m_bus.isConnected()) {
        const QDBusMessage close = QDBusMessage::createMethodCall(
            QString::fromLatin1(PortalRequest::kService), m_session.path(), QStringLiteral("org.freedesktop.portal.Session"),
            QStringLiteral("Close"));
        m_bus.asyncCall(close);
    }
    m_session = QDBusObjectPath();
    m_sessionBound = false;
    m_boundIds.clear();
    m_boundSignature.clear();
}

void DesktopShortcuts::setState(State state, const QString &failure) {
    const bool changed = state != m_state;
    // Assigned before the fallbacks and the signal, so that whatever they call sees the new state.
    m_state = state;
    m_failure = failure;
    if (state == State::unsupported) {
        logPrint(QStringLiteral("global shortcuts: the desktop portal offers none: ") + failure);
        m_session = QDBusObjectPath();
        for (const Shortcut &s : std::as_const(m_shortcuts)) {
            if (s.fallback)
                s.fallback();
        }
    }
    if (changed)
        Q_EMIT stateChanged();
}

void DesktopShortcuts::onActivated(const QDBusMessage &signal) {
    const QVariantList args = signal.arguments();
    // The subscription covers the portal's signal for any session, so the first argument is
    // checked against this one. With no session open nothing may match, hence the test for an
    // empty path.
    if (args.size() < 2 || m_session.path().isEmpty() ||
        args.at(0).value<QDBusObjectPath>().path() != m_session.path())
        return;
    const QString id = args.at(1).toString();
    for (const Shortcut &s : std::as_const(m_shortcuts)) {
        if (s.id == id && s.activated) {
            // The handler may change the shortcuts: run it on the next turn.
            QMetaObject::invokeMethod(this, s.activated, Qt::QueuedConnection);
            return;
        }
    }
}
