/*
 * Makes one desktop portal call and reports its outcome once. send() creates a request that
 * listens for the Response signal, sends the call and starts a timer; the signal, an error reply
 * and the timeout all lead to finish(), where the first to arrive wins. The request owns itself
 * and is deleted after reporting, which needs a running event loop.
 */
#include "platform/screen/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {
constexpr const char *kRequestInterface = "org.freedesktop.portal.Request";
}

PortalRequest::PortalRequest(const QDBusConnection &bus, QObject *context, Done done)
    : m_bus(bus)
    , m_context(context)
    , m_done(std::move(done)) {
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this,
            [this] { finish(failed, {}, QStringLiteral("the desktop portal did not answer in time")); });
}

QString PortalRequest::newToken() {
    static quint32 counter = 0;
    // Letters, digits and underscores only, because the token becomes part of a D-Bus object path.
    return QStringLiteral("velqo%1_%2").arg(++counter).arg(QRandomGenerator::global()->generate());
}

QString PortalRequest::requestPath(const QDBusConnection &bus, const QString &token) {
    // A connection named ":1.42" gives "1_42", so the token "velqo1_7" leads to a path ending in
    // "request/1_42/velqo1_7".
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

void PortalRequest::send(const QDBusConnection &bus, const QString &interface, const QString &method,
                         const QVariantList &args, QVariantMap options, int timeoutMs, QObject *context,
                         Done done) {
    auto *request = new PortalRequest(bus, context, std::move(done));
    if (!bus.isConnected()) {
        request->finish(failed, {}, QStringLiteral("no D-Bus session bus"));
        return;
    }
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    // Listening starts before the call goes out; otherwise a quick Response could arrive before
    // anyone is connected to it.
    request->listenOn(requestPath(bus, token));

    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath), interface, method);
    call.setArguments(QVariantList(args) << options);
    // Owned by the request, so the watcher goes with it when the timeout ends the request before
    // the reply.
    QDBusPendingCallWatcher *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), request);
    connect(watcher, &QDBusPendingCallWatcher::finished, request, [request](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        // A successful reply only names the request's path; the outcome itself comes with the
        // Response signal.
        if (reply.isError()) {
            request->finish(failed, {}, reply.error().name() + QStringLiteral(": ") + reply.error().message());
            return;
        }
        // Portals before version 0.9 choose the path themselves.
        request->listenOn(reply.value().path());
    });
    request->m_timeout.start(timeoutMs);
}

void PortalRequest::listenOn(const QString &path) {
    // A reply that arrives after finish() must not connect again, and a reply naming the predicted
    // path adds nothing.
    if (m_finished || path.isEmpty() || m_paths.contains(path))
        return;
    m_paths.append(path);
    m_bus.connect(QString::fromLatin1(kService), path, QString::fromLatin1(kRequestInterface),
                  QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::onResponse(uint response, const QVariantMap &results) {
    // The portal's response code is passed on unchanged with an empty error text.
    finish(response, results, {});
}

void PortalRequest::finish(uint response, const QVariantMap &results, const QString &error) {
    if (m_finished)
        return;
    m_finished = true;
    m_timeout.stop();
    for (const QString &path : std::as_const(m_paths))
        m_bus.disconnect(QString::fromLatin1(kService), path, QString::fromLatin1(kRequestInterface),
                         QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    // Reported on the next turn: a caller never hears back before send() returns.
    QMetaObject::invokeMethod(
        this,
        [this, response, results, error] {
            // Without a context the report is dropped, but deleteLater() still runs, so the
            // request is freed either way.
            if (m_context && m_done)
                m_done(response, results, error);
            deleteLater();
        },
        Qt::QueuedConnection);
}
