/*
 * Caps the size and duration of one network reply while gathering its body. Signals from the reply
 * feed take(), which drains and counts, and the timer and size checks meet in cut(), where the
 * first breach wins. Being a child of the reply, the object dies with it, so collect the body
 * before then.
 */
#include "core/ReplyLimits.h"

#include <QNetworkReply>
#include <QTimer>

ReplyLimits *ReplyLimits::attach(QNetworkReply *reply, qint64 maxBytes, int deadlineMs) {
    return new ReplyLimits(reply, maxBytes, deadlineMs);
}

ReplyLimits::ReplyLimits(QNetworkReply *reply, qint64 maxBytes, int deadlineMs)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
    , m_deadlineMs(deadlineMs) {
    // The extra byte lets an oversized body show itself, and keeps a limit of 0 from becoming Qt's
    // 0, which means unbounded.
    reply->setReadBufferSize(std::min(kReadBufferBytes, maxBytes + 1));
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        const QVariant declared = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > m_maxBytes)
            cut(Breach::tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, &ReplyLimits::take);
    if (deadlineMs > 0)
        QTimer::singleShot(deadlineMs, this, [this] { cut(Breach::deadline); });
}

void ReplyLimits::take() {
    if (m_breach != Breach::none)
        return;
    // One byte past the limit is enough to know the body is too large.
    const QByteArray piece = m_reply->read(m_maxBytes + 1 - m_body.size());
    m_body += piece;
    if (m_body.size() > m_maxBytes)
        cut(Breach::tooLarge);
}

QByteArray ReplyLimits::takeBody() {
    if (m_reply->isOpen())
        take();
    if (m_breach != Breach::none)
        return {};
    return std::exchange(m_body, {});
}

void ReplyLimits::cut(Breach why) {
    // A deadline after completion is ignored, but the last drain in takeBody() may still find a
    // surplus.
    if (m_breach != Breach::none || (why == Breach::deadline && m_reply->isFinished()))
        return;
    m_body.clear();
    m_body.squeeze();
    // A reply already finished keeps its outcome; only its body is dropped.
    m_breach = why;
    // m_breach must be set first: abort() can run finished() handlers before returning.
    if (!m_reply->isFinished())
        m_reply->abort();
}

QString ReplyLimits::describe() const {
    switch (m_breach) {
    case Breach::tooLarge:
        return QStringLiteral("The reply is larger than %1 bytes and was refused").arg(m_maxBytes);
    case Breach::deadline:
        return QStringLiteral("No complete reply within %1 ms").arg(m_deadlineMs);
    case Breach::none:
        break;
    }
    return {};
}
