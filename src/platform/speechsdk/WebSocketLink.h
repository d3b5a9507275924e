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

class QHostInfo;
class QSocketNotifier;
class QTimer;
typedef struct ssl_st SSL;

// A client WebSocket connection (RFC 6455) to ws:// or wss:// over a socket of its own, with TLS
// by OpenSSL (the system's certificate authorities, or SSL_CERT_FILE / SSL_CERT_DIR; the peer's
// name checked). The link lives on the thread it was made on: that thread's event loop connects,
// reads, answers pings and reports. sendText() and sendBinary() may be called from any thread:
// each message is framed and handed to the socket at once, under the link's lock, so messages go
// out whole and in the order the calls took the lock; what the socket cannot take yet is kept and
// written by the link's thread, still in order.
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

    explicit WebSocketLink(QObject *parent = nullptr);
    ~WebSocketLink() override;

    // The link's thread. Resolves the host, connects, runs TLS for wss:// and the upgrade, with
    // headers added to the request. Reports connected() or failed().
    void open(const QUrl &url, const QList<Header> &headers = {});

    // Any thread. False (nothing written) unless the link is open.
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

    // Under m_mutex.
    bool queueFrameLocked(int opcode, QByteArrayView head, QByteArrayView body = {});
    void queueRawLocked(const QByteArray &bytes);
    Io flushLocked();
    Io writeSomeLocked(const char *data, qsizetype size, qsizetype &written);
    Io readLocked(QByteArray &into, qsizetype max);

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
    QTimer *m_closeTimer = nullptr;

    mutable QMutex m_mutex; // the socket, the TLS session, m_out and the flags below
    int m_fd = -1;
    SSL *m_ssl = nullptr;
    QByteArray m_out; // bytes the socket has not taken yet, in order
    bool m_closeSent = false;
    bool m_writeFailed = false;
    bool m_writeWatchAsked = false;
    std::atomic<State> m_state{State::Idle};
};
