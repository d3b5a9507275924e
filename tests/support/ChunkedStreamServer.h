#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QTcpSocket;

// A streaming HTTP server on 127.0.0.1 for the AI streams: each reply goes out with chunked
// transfer, one HTTP chunk per given piece with a short pause between them, so the client sees
// the body cut exactly where a test wants it (inside a marker, inside a UTF-8 character).
// Replies may carry an error status, or break off without the closing chunk.
class ChunkedStreamServer : public QObject {
    Q_OBJECT
public:
    struct Reply {
        int status = 200;
        QByteArray contentType = "text/event-stream; charset=utf-8";
        QList<QByteArray> chunks;
        int gapMs = 5;            // pause between chunks
        bool breakOff = false;    // close the connection after the chunks, without the last chunk
        bool waitRelease = false; // hold the chunks until release() is called
        int holdAt = -1;          // hold the chunks from this one on until release() is called
        // After the chunks: `fill` again and again, fillBytes in all, each time the client has
        // taken the last one (no pause): huge bodies at the pace of the reader.
        QByteArray fill = {};
        qint64 fillBytes = 0;
    };
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    explicit ChunkedStreamServer(QObject *parent = nullptr);
    ~ChunkedStreamServer() override;

    QString baseUrl() const;
    // Replies are served in order, one per request; the last one repeats.
    void setReplies(const QList<Reply> &replies) { m_replies = replies; }
    void setReply(const Reply &reply) { m_replies = {reply}; }
    QList<Request> requests() const { return m_requests; }
    // Sends the chunks of replies that wait for it.
    void release();

    // The chunks of an interview answer: one "data: " line per piece, then the end marker.
    static QList<QByteArray> interviewLines(const QStringList &pieces);

Q_SIGNALS:
    void requestReceived();

private:
    struct Pending {
        QPointer<QTcpSocket> socket;
        Reply reply;
        int index = 0; // the first chunk held
    };
    void onReadyRead(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Reply &reply);
    void sendChunks(QPointer<QTcpSocket> socket, Reply reply, int index);
    void sendFill(QTcpSocket *socket, const Reply &reply);
    void end(QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    QList<Reply> m_replies;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_incoming;
    QList<Pending> m_waiting;
    int m_served = 0;
};
Q_DECLARE_METATYPE(ChunkedStreamServer::Reply)
