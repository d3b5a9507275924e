#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkReply;

// Bounds one network reply and collects its body: every piece is taken from the reply as it
// arrives (readyRead, which Qt does not throttle as it does downloadProgress) and counted, and
// the reply is aborted in that same call once the body passes maxBytes (or as soon as a larger
// Content-Length is announced), whatever the headers say: a reply without a declared length, a
// chunked one or one without end is cut at the limit, not read to its end. The reply's own
// buffer is kept small, so a busy main thread holds the transfer back. It also aborts a
// request that has not finished within deadlineMs (0: no deadline): a server that trickles
// bytes cannot keep a request open. Owned by the reply.
class ReplyLimits : public QObject {
public:
    enum class Breach { none, tooLarge, deadline };

    // What the reply's own buffer holds at most: the network thread waits while the main thread
    // is busy, instead of reading on into memory.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    static ReplyLimits *attach(QNetworkReply *reply, qint64 maxBytes, int deadlineMs);

    Breach breach() const { return m_breach; }
    // Why the reply was cut off, for the caller's error message (empty when it was not).
    QString describe() const;

    // The body received so far, including what the finished reply still holds; empty once the
    // reply was cut off.
    QByteArray takeBody();

private:
    ReplyLimits(QNetworkReply *reply, qint64 maxBytes, int deadlineMs);
    void take();
    void cut(Breach why);

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    int m_deadlineMs;
    Breach m_breach = Breach::none;
    QByteArray m_body;
};
