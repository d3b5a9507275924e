/*
 * Plays the portal's side of the D-Bus conversation and notes what it was asked, for a test to
 * read back. After start() succeeds, handleMessage() receives the calls to the portal object and
 * the paths below it, sorts them by path, interface and member, updates the counters and lists,
 * and hands requests to respond(). respond() sends two messages: the method's reply and then the
 * Response signal. activate() emits a signal of its own for the session CreateSession stored last,
 * so a session must exist first.
 */
#include "support/StandInShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// Turns a unique bus name into a path element, which may hold neither colon nor dot: ":1.42"
// becomes "1_42".
QString senderPart(const QString &sender) {
    QString s = sender.mid(1);
    s.replace(QLatin1Char('.'), QLatin1Char('_'));
    return s;
}

// A map nested in a received message arrives still marshalled as a QDBusArgument, which toMap()
// would turn into an empty map, so it is demarshalled first.
QVariantMap mapOf(const QVariant &v) {
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}
} // namespace

StandInShortcutsPortal::StandInShortcutsPortal(const QString &busAddress)
    : m_bus(QDBusConnection::connectToBus(busAddress, QStringLiteral("stand-in-portal"))) {}

StandInShortcutsPortal::~StandInShortcutsPortal() {
    m_bus.unregisterObject(kPath, QDBusConnection::UnregisterTree);
    m_bus.unregisterService(kService);
    QDBusConnection::disconnectFromBus(QStringLiteral("stand-in-portal"));
}

bool StandInShortcutsPortal::start() {
    // The object is registered before the name, so a client that sees the name appear already
    // finds the object behind it. SubPath also routes calls on session paths to handleMessage().
    return m_bus.isConnected() && m_bus.registerVirtualObject(kPath, this, QDBusConnection::SubPath) &&
           m_bus.registerService(kService);
}

QString StandInShortcutsPortal::introspect(const QString &) const {
    return {};
}

void StandInShortcutsPortal::respond(const QDBusMessage &call, const QVariantMap &options,
                                     const QVariantMap &results) {
    // Caller ":1.42" with handle_token "t1" gets ".../request/1_42/t1". The caller can work out
    // the same path and subscribe before it calls.
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                .arg(senderPart(call.service()), options.value("handle_token").toString());
    m_bus.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response =
        QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    // Code 0 tells the caller that the request succeeded; the results map carries the answer.
    response << uint(0) << results;
    m_bus.send(response);
}

bool StandInShortcutsPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &) {
    if (message.path() != kPath) {
        // org.freedesktop.portal.Session.Close on a session object.
        if (message.member() == QLatin1String("Close")) {
            m_closed.append(message.path());
            m_bus.send(message.createReply());
            return true;
        }
        return false;
    }
    const QList<QVariant> args = message.arguments();
    // Without a screenshot URI this branch is passed over and the interface check below returns
    // false, as for an interface that is not offered.
    if (message.interface() == QLatin1String("org.freedesktop.portal.Screenshot") &&
        message.member() == QLatin1String("Screenshot") && args.size() == 2 && !m_screenshotUri.isEmpty()) {
        ++m_screenshots;
        respond(message, mapOf(args.at(1)), {{QStringLiteral("uri"), m_screenshotUri}});
        return true;
    }
    if (message.interface() != kInterface)
        return false;
    if (message.member() == QLatin1String("CreateSession") && args.size() == 1) {
        const QVariantMap options = mapOf(args.at(0));
        ++m_sessions;
        m_lastSession = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                            .arg(senderPart(message.service()), options.value("session_handle_token").toString());
        respond(message, options, {{QStringLiteral("session_handle"), m_lastSession}});
        return true;
    }
    // The four arguments are the session, the shortcut list, the parent window and the options, so
    // the handle token is read from the last one.
    if (message.member() == QLatin1String("BindShortcuts") && args.size() == 4) {
        const QString session = args.at(0).value<QDBusObjectPath>().path();
        const QDBusArgument list = args.at(1).value<QDBusArgument>();
        list.beginArray();
        while (!list.atEnd()) {
            QString id;
            QVariantMap props;
            list.beginStructure();
            list >> id >> props;
            list.endStructure();
            // Entries are appended across calls, so binding an id twice records it twice. A
            // missing description or trigger is recorded as an empty string.
            m_bound.append({session, id, props.value("description").toString(),
                            props.value("preferred_trigger").toString()});
        }
        list.endArray();
        respond(message, mapOf(args.at(3)), {});
        return true;
    }
    // Other members of GlobalShortcuts, and known ones with a different argument count, end here
    // with an error reply, so the caller does not wait for a timeout.
    m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                        QStringLiteral("not offered by the stand-in")));
    return true;
}

void StandInShortcutsPortal::activate(const QString &id) {
    QDBusMessage activated = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("Activated"));
    activated << QVariant::fromValue(QDBusObjectPath(m_lastSession)) << id
              << qulonglong(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
    m_bus.send(activated);
}
