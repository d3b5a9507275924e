#pragma once

#include <QObject>
#include <QPointer>
#include <QWebSocket>

#include <functional>

#include "speech/VQTranslateResultItem.h"

// The event side of a streaming speech translation client: recognition results of its text
// frames go to translateSubject. Nothing creates or opens its socket; whoever does hands it
// over with setSocket().
class VQYDSocket : public QObject {
    Q_OBJECT
public:
    explicit VQYDSocket(QObject *parent = nullptr);

    void setSocket(QWebSocket *socket);
    QWebSocket *socket() const { return m_socket; }

    std::function<void(bool)> socketisConnectedRelay;
    std::function<void(const VQTranslateResultItem &)> translateSubject;

    // One text frame from the service.
    void handleText(const QString &text);

private:
    QPointer<QWebSocket> m_socket;
};
