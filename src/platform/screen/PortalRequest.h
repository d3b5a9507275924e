#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

// One call to the desktop portal (org.freedesktop.portal.Desktop) whose answer comes later as
// the Response signal of a Request object. The signal is listened for before the call is sent,
// on the path the portal derives from our bus name and a token of ours, so a fast answer is not
// missed; a portal that names another path is listened to there as well.
//
// done runs exactly once, on the main thread: with the portal's response code (0 success,
// 1 cancelled by the user, 2 other) and results, or with code 2 and an error text when the call
// fails (no portal, interface not offered) or no answer comes within the time limit. Nothing
// runs when context is gone by then.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    enum Response : uint { success = 0, cancelled = 1, failed = 2 };
    using Done = std::function<void(uint response, const QVariantMap &results, const QString &error)>;

    static constexpr const char *kService = "org.freedesktop.portal.Desktop";
    static constexpr const char *kPath = "/org/freedesktop/portal/desktop";

    // Calls interface.method(args..., options) where options gains "handle_token".
    static void send(const QDBusConnection &bus, const QString &interface, const QString &method,
                     const QVariantList &args, QVariantMap options, int timeoutMs, QObject *context, Done done);

    // A token for handle_token and session_handle_token: unique in this process.
    static QString newToken();
    // The Request path the portal uses for a token of ours on that connection.
    static QString requestPath(const QDBusConnection &bus, const QString &token);

private Q_SLOTS:
    void onResponse(uint response, const QVariantMap &results);

private:
    PortalRequest(const QDBusConnection &bus, QObject *context, Done done);
    void listenOn(const QString &path);
    void finish(uint response, const QVariantMap &results, const QString &error);

    QDBusConnection m_bus;
    QPointer<QObject> m_context;
    Done m_done;
    QStringList m_paths;
    QTimer m_timeout;
    bool m_finished = false;
};
