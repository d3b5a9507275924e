/*
 * Logs the events of a streaming socket and relays connection changes and recognition results. A
 * text frame is decoded at once and its result handed to translateSubject; a binary frame is just
 * counted in the log.
 */
#include "speech/VQYDSocket.h"

#include "platform/log/LogPrint.h"
#include "speech/VQYDTranslateSuperSocketItem.h"

VQYDSocket::VQYDSocket(QObject *parent)
    : VQSocketDelegate(parent) {}

void VQYDSocket::didConnect() {
    logPrint(QStringLiteral("长连接已经建立"));
    relayConnected(true);
}

void VQYDSocket::didDisconnect() {
    logPrint(QStringLiteral("长连接断开"));
    relayConnected(false);
}

void VQYDSocket::didReceiveBinary(const QByteArray &data) {
    logPrint(QStringLiteral("长连接返回数据%1").arg(data.size()));
}

void VQYDSocket::didFail(const QString &description) {
    logPrint(QStringLiteral("长连接返回错误-") + description);
    relayConnected(false);
}

void VQYDSocket::didReceiveText(const QString &text) {
    logPrint(QStringLiteral("长连接返回信息-") + text);
    const std::optional<VQYDTranslateSuperSocketItem> item =
        VQYDTranslateSuperSocketItem::decode(text.toUtf8());
    // Calling an empty std::function throws, so an unset translateSubject is tested as well.
    if (item && item->result && item->action == QLatin1String("recognition") && translateSubject)
        translateSubject(*item->result);
}
