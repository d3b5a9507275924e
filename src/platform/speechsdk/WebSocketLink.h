#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class DelayTimer;
class QHostInfo;
class QSocketNotifier;
typedef struct ssl_st SSL;

// A client WebSocket connection (RFC 6455) to ws:// or wss:// over a socket of its own, with TLS
// by OpenSSL (the system's certificate authorities, or SSL_CERT_FILE / SSL_CERT_DIR; the peer's
// name checked). The link lives on the thread it was made on: that thread's event loop connects,
// reads, answers pings and reports. sendText() and sendBinary() may be called from any thread:
// each message is framed and handed to the socket at once, under the link's lock, so messages go
// out whole and in the order the calls took the lock; what the socket cannot take yet is kept and
// written by the link's thread, still in order, up to kMaxPendingOutputBytes.
//
// An open link watches its peer once a second: output the peer has not taken for kStallMs, a
// peer silent for kPingIntervalMs that then does not answer a ping within kPongDeadlineMs, or a
// fragmented message still unfinished after kMessageDeadlineMs ends the link (gaveUp()).
class WebSocketLink : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Connecting, Open, Closing, Closed };
    using Header = QPair<QByteArray, QByteArray>;

    // A message from the peer larger than this closes the link with 1009.
    static constexpr qsizetype kMaxIncomingMessageBytes = 4 * 1024 * 1024;
    // The handshake's answer (status line and headers) may be this large.
    static constexpr qsizetype kMaxHandshakeBytes = 16 * 1024;
    // How long close() waits for the peer's close frame before dropping the connection.
    static constexpr int kCloseGraceMs = 2000;
    // Output the peer has not taken yet: sends are refused once this much waits (what is
    // pending may exceed it by one message).
    static constexpr qsizetype kMaxPendingOutputBytes = 4 * 1024 * 1024;
    // How often an open link looks at its peer, and the bounds it holds the peer to.
    static constexpr int kWatchIntervalMs = 1000;
    static constexpr int kStallMs = 15000;           // output waiting, none of it taken
    static constexpr int kPingIntervalMs = 20000;    // nothing received: a ping of our own
    static constexpr int kPongDeadlineMs = 10000;    // still nothing received after that ping
    static constexpr int kMessageDeadlineMs = 30000; // a fragmented message under way (1008)

    // The link's clock: a new one-shot timer on the calling thread. Tests hand their own.
    using TimerFactory = std::function<std::unique_ptr<DelayTimer>()>;

    explicit WebSocketLink(QObject *parent = nullptr);
    ~WebSocketLink() override;

    // Before open(): the timers of the following connections come from make.
    void setTimerFactory(TimerFactory make);

    // The link's thread. Resolves the host, connects, runs TLS for wss:// and the upgrade, with
    // headers added to the request. Reports connected() or failed().
    void open(const QUrl &url, const QList<Header> &headers = {});

    // Any thread. False (nothing written) unless the link is open, while
    // kMaxPendingOutputBytes wait for the peer, or when the connection broke while writing.
    bool sendText(const QByteArray &utf8);
    bool sendBinary(const QByteArray &data) { return sendBinary(data, {}); }
    // One binary message of head followed by body, framed without joining them first.
    bool sendBinary(QByteArrayView head, QByteArrayView body);
    // Any thread: bytes from the peer wait to be read by the link's thread.
    bool hasUnreadInput() const;
    State state() const { return m_state.load(); }

    // The link's thread. Sends a close frame and waits for the peer's (kCloseGraceMs at most);
    // reports disconnected() once the connection is gone.
    void close(quint16 code = 1000, const QByteArray &reason = {});
    // The link's thread. Drops the connection now, without reports.
    void abort();

    // After failed(): the handshake's HTTP status (0 when it never got that far).
    int handshakeStatus() const { return m_handshakeStatus; }
    // After disconnected(): the close code the peer sent (1006 when the connection was lost
    // without one) and its reason.
    quint16 closeCode() const { return m_closeCode; }
    QString closeReason() const { return m_closeReason; }
    QString errorString() const { return m_errorString; }
    // After disconnected(): the link ended the connection itself because the peer stopped
    // taking what was sent or stopped answering (errorString() says which).
    bool gaveUp() const { return m_gaveUp; }
    // After disconnected(): the close was started on this side (close(), or a frame refused).
    bool closedHere() const { return m_closedHere; }
    // Any thread: bytes waiting for the peer to take them.
    qsizetype pendingOutput() const;

Q_SIGNALS:
    void connected();
    // The link never opened: resolution, connection, TLS or upgrade failed (errorString()).
    void failed();
    void textMessageReceived(const QByteArray &utf8);
    void binaryMessageReceived(const QByteArray &data);
    // An open link is gone: closed by either side, or lost.
    void disconnected();

private:
    enum class Phase { None, Resolving, Connecting, Tls, Upgrade, Open, Closing };
    enum class Io { Done, Again, Eof, Failed };

    void onResolved(const QHostInfo &info);
    void connectNext();
    void onSocketWritable();
    void onSocketReadable();
    void startTls();
    void continueTls();
    void sendUpgrade();
    void readUpgrade();
    void parseFrames();
    bool deliver(int opcode, const QByteArray &payload);
    void protocolError();
    void onCloseFrame(const QByteArray &payload);
    // Sends a close frame (once) and waits for the peer to answer or drop the connection.
    void closeWith(quint16 code, const QByteArray &reason);
    void fail(const QString &error);
    void lose(const QString &error);
    void finishClosed();
    void dropSocket();
    void watchWrites(bool on);
    void askForWriteWatch();
    void onWriteFailed();
    void watchPeer();
    void giveUp(const QString &why);
    void stopTimers();
    // Queues the pong for the latest ping the peer sent, unless a pong is still waiting.
    void answerPingLocked();

    // Under m_mutex.
    bool queueFrameLocked(int opcode, QByteArrayView head, QByteArrayView body = {});
    void queueRawLocked(const QByteArray &bytes);
    Io flushLocked();
    Io writeSomeLocked(const char *data, qsizetype size, qsizetype &written);
    Io readLocked(QByteArray &into, qsizetype max);
    Io socketFailedLocked(int error);

    QUrl m_url;
    QByteArray m_host;
    bool m_secure = false; // wss://
    QList<Header> m_headers;
    QList<QHostAddress> m_addresses;
    int m_nextAddress = 0;
    Phase m_phase = Phase::None;
    QByteArray m_key;
    QByteArray m_in;         // bytes read, not yet parsed (the link's thread)
    QByteArray m_message;    // a fragmented message being gathered
    int m_messageOpcode = 0; // 0: no fragmented message in progress
    quint64 m_skip = 0;      // bytes of a refused frame still to pass over
    int m_lookupId = -1;
    int m_handshakeStatus = 0;
    quint16 m_closeCode = 1006;
    bool m_closeReceived = false;
    QString m_closeReason;
    QString m_errorString;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    TimerFactory m_makeTimer;
    std::unique_ptr<DelayTimer> m_closeTimer;
    std::unique_ptr<DelayTimer> m_watchTimer;
    bool m_gaveUp = false;
    bool m_closedHere = false;
    // The watch's view of the peer (the link's thread).
    bool m_heardSinceWatch = false;
    int m_silentMs = 0;
    int m_stalledMs = 0;
    int m_messageMs = 0;
    quint64 m_messagesStarted = 0; // fragmented messages begun
    quint64 m_messageAtWatch = 0;
    bool m_pingSent = false;
    quint64 m_writtenAtWatch = 0;

    mutable QMutex m_mutex; // the socket, the TLS session, m_out and the flags below
    int m_fd = -1;
    SSL *m_ssl = nullptr;
    QByteArray m_out;         // bytes the socket has not taken yet, in order
    quint64 m_written = 0;    // bytes the socket took on this connection
    quint64 m_pongEnd = 0;    // m_written once the last queued pong is out
    QByteArray m_pingPayload; // the latest ping, answered once the earlier pong is out
    bool m_pingWaiting = false;
    bool m_closeSent = false;
    bool m_writeFailed = false;
    bool m_timedOut = false; // the kernel gave up on the peer (keepalive or user timeout)
    bool m_writeWatchAsked = false;
    std::atomic<State> m_state{State::Idle};
};
