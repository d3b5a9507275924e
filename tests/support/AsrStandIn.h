#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>

// A WebSocket peer on 127.0.0.1 standing in for the speech and share services: records every connection
// with its address, the frames it received and how it closed, and lets a test send frames to a
// client or close it.
class AsrStandIn : public QObject {
    Q_OBJECT
public:
    struct Peer {
        QUrl url;
        QList<QByteArray> frames; // binary
        QStringList texts;
        QPointer<QWebSocket> socket;
        bool closed = false;
        int closeCode = -1;
    };

    AsrStandIn();

    // The host setting that points the client here: "ws://127.0.0.1:PORT".
    QString hostSetting() const;
    QList<std::shared_ptr<Peer>> peers;

private:
    QWebSocketServer m_server;
};
