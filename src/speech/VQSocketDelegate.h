#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>

#include <functional>

// The receiving end of a WebSocket that someone else creates and opens: the socket is handed
// over with setSocket() and its events reach the subclass's handlers.
class VQSocketDelegate : public QObject {
    Q_OBJECT
public:
    // Receives the events of `socket` from now on (and no longer those of an earlier one).
    void setSocket(QWebSocket *socket);
    QWebSocket *socket() const { return m_socket; }

    // The connection state: true = connected, false = gone.
    std::function<void(bool)> socketisConnectedRelay;

protected:
    explicit VQSocketDelegate(QObject *parent = nullptr);

    virtual void didConnect() = 0;
    virtual void didDisconnect() = 0;
    virtual void didReceiveText(const QString &text) = 0;
    virtual void didReceiveBinary(const QByteArray &data) = 0;
    virtual void didFail(const QString &description) = 0;
    virtual void didReceivePong() {}

    void relayConnected(bool connected);

private:
    QPointer<QWebSocket> m_socket;
};
