#pragma once

#include <QObject>
#include <QString>

class QNetworkReply;

// Bounds one network reply: aborts it when its body grows past maxBytes (or announces a
// larger Content-Length), or when the whole request has not finished within deadlineMs
// (0: no deadline). A server that trickles bytes or sends without end cannot keep a request
// open or fill memory. Owned by the reply.
class ReplyLimits : public QObject {
public:
    enum class Breach { none, tooLarge, deadline };

    static ReplyLimits *attach(QNetworkReply *reply, qint64 maxBytes, int deadlineMs);

    Breach breach() const { return m_breach; }
    // Why the reply was cut off, for the caller's error message (empty when it was not).
    QString describe() const;

private:
    ReplyLimits(QNetworkReply *reply, qint64 maxBytes, int deadlineMs);
    void cut(Breach why);

    QNetworkReply *m_reply;
    qint64 m_maxBytes;
    int m_deadlineMs;
    Breach m_breach = Breach::none;
};
