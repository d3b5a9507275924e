#include "speech/VQYDSocket.h"

#include "core/LogPrint.h"
#include "speech/VQYDTranslateSuperSocketItem.h"

VQYDSocket::VQYDSocket(QObject *parent)
    : QObject(parent) {}

void VQYDSocket::setSocket(QWebSocket *socket) {
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
    m_socket = socket;
    if (!socket)
        return;
    connect(socket, &QWebSocket::connected, this, [this] {
        logPrint(QStringLiteral("长连接已经建立"));
        if (socketisConnectedRelay)
            socketisConnectedRelay(true);
    });
    connect(socket, &QWebSocket::disconnected, this, [this] {
        logPrint(QStringLiteral("长连接断开"));
        if (socketisConnectedRelay)
            socketisConnectedRelay(false);
    });
    connect(socket, &QWebSocket::textMessageReceived, this, &VQYDSocket::handleText);
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [](const QByteArray &data) { logPrint(QStringLiteral("长连接返回数据%1").arg(data.size())); });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this] {
        logPrint(QStringLiteral("长连接返回错误-") + (m_socket ? m_socket->errorString() : QString()));
        if (socketisConnectedRelay)
            socketisConnectedRelay(false);
    });
}

void VQYDSocket::handleText(const QString &text) {
    logPrint(QStringLiteral("长连接返回信息-") + text);
    const std::optional<VQYDTranslateSuperSocketItem> item =
        VQYDTranslateSuperSocketItem::decode(text.toUtf8());
    if (item && item->result && item->action == QLatin1String("recognition") && translateSubject)
        translateSubject(*item->result);
}
