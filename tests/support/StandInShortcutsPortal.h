#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QString>
#include <QVariantMap>

// The desktop portal's GlobalShortcuts interface as a desktop that offers it answers, on a
// connection of its own to a test's private session bus: it owns org.freedesktop.portal.Desktop,
// opens sessions, records the shortcuts bound (ids, descriptions, preferred keys) and sends
// Activated as a key press on the desktop would. Given a screenshot answer, it also offers the
// Screenshot interface and answers every request with that file URI.
class StandInShortcutsPortal : public QDBusVirtualObject {
    Q_OBJECT
public:
    struct Bound {
        QString session;
        QString id;
        QString description;
        QString preferredTrigger;
    };

    explicit StandInShortcutsPortal(const QString &busAddress);
    ~StandInShortcutsPortal() override;

    // Takes the portal's name and object; false when the bus refuses.
    bool start();

    // Every BindShortcuts call so far, one entry per shortcut.
    const QList<Bound> &bound() const { return m_bound; }
    int sessionsCreated() const { return m_sessions; }
    QStringList closedSessions() const { return m_closed; }
    QString lastSession() const { return m_lastSession; }

    // Offers Screenshot, answering with this URI.
    void setScreenshotAnswer(const QString &uri) { m_screenshotUri = uri; }
    int screenshotsTaken() const { return m_screenshots; }

    // The desktop's user pressed the shortcut of that id (in the newest session).
    void activate(const QString &id);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    // Answers a Request: the Response signal on the path derived from the caller's token.
    void respond(const QDBusMessage &call, const QVariantMap &options, const QVariantMap &results);

    QDBusConnection m_bus;
    QList<Bound> m_bound;
    int m_sessions = 0;
    QString m_lastSession;
    QStringList m_closed;
    QString m_screenshotUri;
    int m_screenshots = 0;
};
