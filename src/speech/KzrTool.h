#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebSocket>

#include <functional>

class QTimer;

// The client of the streaming recognition and translation service: a WebSocket to
// "/myasr" on the service's host (AppConfig::asrHost()), PCM chunks out as binary frames,
// the service's JSON texts in as text frames. The owner connects, sets the two callbacks,
// writes chunks and closes the socket at the end; nothing reconnects by itself.
//
// The socket lives on the main thread, and the callbacks run there. write() may be called
// from any thread (the capture thread): the chunk is queued to the main thread.
class KzrTool : public QObject {
    Q_OBJECT
public:
    static KzrTool &shared();

    explicit KzrTool(QObject *parent = nullptr);
    ~KzrTool() override;

    // Opens the connection with the service key and the source and target language codes,
    // unless a socket is present already (an open or opening one is never replaced, and a
    // failed one stays until closeSocket()). The outcome arrives in socketisConnectedRelay.
    void connect(const QString &key, const QString &type, const QString &totype);
    // Whether a socket is present: from connect() until closeSocket(). Main thread only.
    bool hasSocket() const { return m_socket != nullptr; }
    // One PCM chunk as one binary frame; dropped when no socket is present. Chunks written
    // while the connection is still opening go out, in order, once it is open.
    void write(const QByteArray &chunk);
    // Closes the socket with 1000 (normal closure) and forgets it. No callback follows.
    void closeSocket();

    // true once connected; false when the connection closes, fails or times out. Once per
    // connection for the false.
    std::function<void(bool)> socketisConnectedRelay;
    // The text of every text frame, unchanged (even when empty or not JSON).
    std::function<void(const QString &)> translateSubject;

    // The address connect() opens. It carries the key: never log it.
    static QUrl address(const QString &key, const QString &type, const QString &totype);

    // How long the opening handshake may take.
    static constexpr int kHandshakeTimeoutMs = 5000;

private:
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);
    void onHandshakeTimeout();
    void reportEnded(const QStringList &logLines);
    void sendChunk(const QByteArray &chunk);

    QPointer<QWebSocket> m_socket;
    QTimer *m_handshakeTimer = nullptr;
    QList<QByteArray> m_pending;
    bool m_ended = false;
};
