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
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (received > m_maxBytes || total > m_maxBytes)
            cut(Breach::tooLarge);
    });
    if (deadlineMs > 0)
        QTimer::singleShot(deadlineMs, this, [this] { cut(Breach::deadline); });
}

void ReplyLimits::cut(Breach why) {
    if (m_breach != Breach::none || m_reply->isFinished())
        return;
    m_breach = why;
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
