/*
 * Connects a socket's signals to the subclass's handlers and moves those connections when the
 * socket is replaced.
 */
#include "speech/VQSocketDelegate.h"

VQSocketDelegate::VQSocketDelegate(QObject *parent)
    : QObject(parent) {}

void VQSocketDelegate::setSocket(QWebSocket *socket) {
    // Drops every connection from the old socket to this object, including the error lambda, which
    // has this object as its context. Without it, setting the same socket twice would deliver each
    // event twice. A socket already deleted reads as null here.
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
    m_socket = socket;
    if (!socket)
        return;
    connect(socket, &QWebSocket::connected, this, &VQSocketDelegate::didConnect);
    connect(socket, &QWebSocket::disconnected, this, &VQSocketDelegate::didDisconnect);
    connect(socket, &QWebSocket::textMessageReceived, this, &VQSocketDelegate::didReceiveText);
    connect(socket, &QWebSocket::binaryMessageReceived, this, &VQSocketDelegate::didReceiveBinary);
    connect(socket, &QWebSocket::pong, this, &VQSocketDelegate::didReceivePong);
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, socket] { didFail(socket->errorString()); });
}

void VQSocketDelegate::relayConnected(bool connected) {
    if (socketisConnectedRelay)
        socketisConnectedRelay(connected);
}
