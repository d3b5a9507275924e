/*
 * Compares a post's token with the one given at construction and hands kind, name and body to the
 * receiver unchanged; a mismatch is logged with the handler's name only.
 */
#include "platform/web/WebShellBridge.h"

#include "platform/log/LogPrint.h"

WebShellBridge::WebShellBridge(QString token, Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_token(std::move(token))
    , m_receiver(std::move(receiver)) {}

void WebShellBridge::post(const QString &token, const QString &kind, const QString &name,
                          const QString &json) {
    if (token != m_token) {
        logPrint(QStringLiteral("web: dropped a message not posted by the main frame (%1)").arg(name));
        return;
    }
    if (m_receiver)
        m_receiver(kind, name, json);
}
