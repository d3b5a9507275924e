#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// A WebSocket server on 127.0.0.1 that does only what a test tells it: it answers one client's
// upgrade (by RFC 6455, or with whatever bytes the test gives), then writes the bytes the test
// hands it as they stand (hostile frames, frames cut into pieces) and reads the client's frames,
// unmasked, in order. It answers a client's close frame with its own and drops the connection,
// unless told to keep quiet. One connection at a time: a new one replaces the last. Over TLS
// (wss://localhost) when made with a server configuration. On 127.0.0.1 unless given another
// local address (::1).
class RawWebSocketServer : public QObject {
    Q_OBJECT
public:
    enum Opcode { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };
    struct Frame {
        bool fin = true;
        int opcode = 0;
        bool masked = false;
        QByteArray payload;
    };
    // The bytes to answer an upgrade request with (whole request as received, headers included).
    using Answer = std::function<QByteArray(const QByteArray &request)>;

    explicit RawWebSocketServer(const std::optional<QSslConfiguration> &tls = std::nullopt,
                                QObject *parent = nullptr,
                                const QHostAddress &address = QHostAddress::LocalHost);
    ~RawWebSocketServer() override;

    bool isListening() const { return m_server->isListening(); }
    quint16 port() const { return m_server->serverPort(); }
    QUrl url(const QString &pathAndQuery = QStringLiteral("/")) const;
    // Before the client connects: how much the kernel may hold of what the server has not read,
    // so that a server that stops reading soon pushes back on the client.
    void limitReceiveBuffer(int bytes);
    // Replaces the upgrade answer; the default is 101 with the key's Sec-WebSocket-Accept.
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    // Whether a close frame from the client is answered (same code) and the connection then
    // dropped. On by default.
    void setAnswersClose(bool on) { m_answersClose = on; }

    // The upgrade request as received ("" until it is whole) and whether the answer went out.
    QByteArray request() const { return m_request; }
    // A header of that request (its name in any case); "" when it has none.
    QByteArray requestHeader(const QByteArray &name) const;
    bool isUpgraded() const { return m_upgraded; }
    // Hands bytes to the kernel now, not at the next turn of the event loop.
    void write(const QByteArray &bytes);
    // Starts the closing handshake: the client's answer then ends the connection.
    void sendClose(quint16 code, const QByteArray &reason = {});
    // Stops taking the client's bytes off the socket (the kernel's buffers fill, then the
    // client's writes stall) or takes them again.
    void pauseReading(bool paused);
    // Closes the TCP connection without a close frame (after what was written, with a FIN).
    void dropConnection();
    // Whether the connection is gone (either side closed or reset it).
    bool isConnectionGone() const { return m_connectionGone; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    // Bytes the kernel holds for the server that it has not read yet.
    int bytesWaitingInKernel() const;

    // Every frame from the client since the upgrade, unmasked, in order.
    QList<Frame> frames() const { return m_frames; }
    // Text and binary messages from the client, continuations joined.
    QList<QByteArray> messages() const { return m_messages; }
    // The status code of the client's first close frame; 0 while it sent none.
    int closeCodeReceived() const;
    // Something from the client was not a frame a server accepts (unmasked, bad length).
    bool sawMalformedFrame() const { return m_malformed; }

    // A frame as a server sends it: unmasked unless `masked`; `rsv` goes into bits 4..6 of the
    // first byte. The length takes the shortest form.
    static QByteArray frame(int opcode, const QByteArray &payload, bool fin = true, quint8 rsv = 0,
                            bool masked = false);
    // Only the header of a frame whose payload is `length` bytes long (unmasked).
    static QByteArray frameHeader(int opcode, quint64 length, bool fin = true);
    static QByteArray closePayload(quint16 code, const QByteArray &reason = {});
    static QByteArray acceptFor(const QByteArray &key);
    // A 101 answer for `request` (with its Sec-WebSocket-Accept).
    static QByteArray switchingProtocols(const QByteArray &request);

Q_SIGNALS:
    void upgraded();
    void frameReceived();

private:
    void onConnection();
    void onReadyRead();
    void parseFrames();

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls = false;
    QPointer<QTcpSocket> m_socket;
    Answer m_answer;
    bool m_answersClose = true;
    bool m_closeSent = false;
    bool m_paused = false;
    bool m_upgraded = false;
    bool m_connectionGone = false;
    bool m_malformed = false;
    QByteArray m_request;
    QByteArray m_in;
    qint64 m_bytesReceived = 0;
    QList<Frame> m_frames;
    QList<QByteArray> m_messages;
    QByteArray m_fragments;
};
