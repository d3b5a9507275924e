/*
 * Accepts WebSocket connections on a free loopback port and files one Peer per connection in order
 * of arrival; the socket's signal handlers go on filling that record after the connection is
 * listed.
 */
#include "support/AsrStandIn.h"

AsrStandIn::AsrStandIn()
    : m_server(QStringLiteral("asr stand-in"), QWebSocketServer::NonSecureMode) {
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
        while (QWebSocket *socket = m_server.nextPendingConnection()) {
            // The handlers share ownership of the record, so late frames still have somewhere to
            // go when a test has dropped it from peers.
            auto peer = std::make_shared<Peer>();
            peer->url = socket->requestUrl();
            peer->socket = socket;
            socket->setParent(this);
            connect(socket, &QWebSocket::binaryMessageReceived, this,
                    [peer](const QByteArray &frame) { peer->frames.append(frame); });
            connect(socket, &QWebSocket::textMessageReceived, this,
                    [peer](const QString &text) { peer->texts.append(text); });
            connect(socket, &QWebSocket::disconnected, this, [peer, socket] {
                peer->closed = true;
                peer->closeCode = socket->closeCode();
            });
            peers.append(peer);
        }
    });
}

QString AsrStandIn::hostSetting() const {
    return QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort());
}
