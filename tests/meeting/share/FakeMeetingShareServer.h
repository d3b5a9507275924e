/*
 * Listens on a loopback port and takes each pending WebSocket client as its own child, storing the
 * socket and its request URL at the same moment, so one index means the same client in both lists.
 * Text frames from all clients go into a single list in arrival order, without a note of the
 * sender. Tests point the client at address(), let the event loop run, then read the records or
 * drive a client by index.
 */
#pragma once

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

// The meeting share server on 127.0.0.1: records every connection's address and the text
// frames it receives, and answers with frames the test writes.
class FakeMeetingShareServer : public QObject {
public:
    FakeMeetingShareServer()
        : m_server(QStringLiteral("meeting-share"), QWebSocketServer::NonSecureMode) {
        // Port 0 makes the system pick a free port, which address() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket *socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                m_connections << socket;
                m_addresses << socket->requestUrl();
                connect(socket, &QWebSocket::textMessageReceived, this,
                        [this](const QString &text) { m_frames << text; });
            }
        });
    }

    QString address() const { return QStringLiteral("ws://127.0.0.1:%1").arg(m_server.serverPort()); }
    QList<QUrl> addresses() const { return m_addresses; }
    QStringList frames() const { return m_frames; }
    QList<QJsonObject> frameObjects() const {
        QList<QJsonObject> out;
        // A frame that isn't a JSON object becomes an empty object, so indexes still match
        // frames().
        for (const QString &f : m_frames)
            out << QJsonDocument::fromJson(f.toUtf8()).object();
        return out;
    }
    bool isOpen(int connection) const {
        // The QPointer turns null once its socket is deleted, while the entry stays and later
        // indexes don't shift.
        return connection < m_connections.size() && m_connections.at(connection) &&
               m_connections.at(connection)->state() == QAbstractSocket::ConnectedState;
    }
    void send(int connection, const QString &text) { m_connections.at(connection)->sendTextMessage(text); }
    void send(int connection, const QJsonObject &object) {
        send(connection, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
    }
    void close(int connection) {
        m_connections.at(connection)->close(QWebSocketProtocol::CloseCodeGoingAway);
    }

private:
    QWebSocketServer m_server;
    QList<QPointer<QWebSocket>> m_connections;
    QList<QUrl> m_addresses;
    QStringList m_frames;
};
