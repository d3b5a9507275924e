#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWebSocket;

// The one client of the live share server: a WebSocket on which the live pages write one JSON
// text frame per subtitle update (liveShareFrame), for viewers of the share site.
//
// Opened by the live subtitle page when the user shares, then kept for the life of the
// process. A connection that fails or drops is opened again after a pause that doubles from
// one second up to half a minute, and the pause starts over once a connection is up. Frames
// written while no connection is open are dropped (no queue). Main thread only.
class SubtitleTool : public QObject {
    Q_OBJECT
public:
    enum class State {
        idle,         // never asked to share
        connecting,   // opening handshake under way
        connected,    // frames reach the server
        reconnecting, // down; the next attempt is scheduled
    };

    static SubtitleTool &shared();
    explicit SubtitleTool(QObject *parent = nullptr);
    ~SubtitleTool() override;

    // Starts sharing: opens the connection when none exists. While connected or connecting it
    // does nothing; while waiting to reconnect it tries again at once.
    void connect();
    // Whether sharing has been started (a socket exists, open or not).
    bool hasSocket() const { return m_state != State::idle; }
    bool isConnected() const { return m_state == State::connected; }
    State state() const { return m_state; }

    // Writes one frame as a text frame and logs it; false (nothing sent) unless connected.
    bool write(const QString &frame);

    // true once connected; false whenever a connection fails, closes or times out (once per
    // connection).
    std::function<void(bool)> socketisConnectedRelay;
    // The text of every text frame from the server.
    std::function<void(const QString &)> translateSubject;

    // The frame of one subtitle update: {"shareId", "isSentence", "originalText",
    // "translatedText", "sendTo"}, compact JSON, shareId and sendTo both the user's id.
    static QString liveShareFrame(const QString &userId, bool isSentence, const QString &originalText,
                                  const QString &translatedText);

    // How long the opening handshake may take.
    static constexpr int kRequestTimeoutMs = 5000;
    // The pause before reconnect attempt `attempt` (0 first): first × 2^attempt, at most max.
    int reconnectDelayMs(int attempt) const;
    // The first and the longest pause (1 s and 30 s; tests shorten them).
    void setReconnectDelays(int firstMs, int maxMs);
    int reconnectAttempts() const { return m_attempt; }

Q_SIGNALS:
    void stateChanged(SubtitleTool::State state);

private:
    void open();
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);
    void onHandshakeTimeout();
    void ended(QWebSocket *socket);
    void setState(State state);

    QPointer<QWebSocket> m_socket;
    QTimer m_handshakeTimer;
    QTimer m_reconnectTimer;
    State m_state = State::idle;
    int m_attempt = 0;
    int m_firstDelayMs = 1000;
    int m_maxDelayMs = 30000;
};
