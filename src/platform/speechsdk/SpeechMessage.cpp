#include "platform/speechsdk/SpeechMessage.h"

#include <QDateTime>
#include <QUuid>
#include <QtEndian>

QByteArray SpeechMessage::headerBlock() const {
    QByteArray h;
    h += "Path: " + path.toUtf8() + "\r\n";
    h += "X-RequestId: " + requestId.toUtf8() + "\r\n";
    h += "X-Timestamp: " + timestamp().toUtf8() + "\r\n";
    if (!contentType.isEmpty())
        h += "Content-Type: " + contentType.toUtf8() + "\r\n";
    return h;
}

QString SpeechMessage::toText() const {
    return QString::fromUtf8(headerBlock() + "\r\n" + body);
}

QByteArray SpeechMessage::toBinary() const {
    const QByteArray h = headerBlock();
    QByteArray out(2, '\0');
    qToBigEndian<quint16>(quint16(h.size()), out.data());
    out += h;
    out += body;
    return out;
}

void SpeechMessage::readHeaders(const QByteArray &block, SpeechMessage &into) {
    for (const QByteArray &line : block.split('\n')) {
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        const qsizetype colon = l.indexOf(':');
        if (colon <= 0)
            continue;
        into.headers.append(
            {QString::fromUtf8(l.left(colon)).trimmed(), QString::fromUtf8(l.mid(colon + 1)).trimmed()});
    }
    into.path = into.header(QStringLiteral("Path"));
    into.requestId = into.header(QStringLiteral("X-RequestId"));
    into.contentType = into.header(QStringLiteral("Content-Type"));
}

std::optional<SpeechMessage> SpeechMessage::fromText(const QString &text) {
    const QByteArray raw = text.toUtf8();
    const qsizetype split = raw.indexOf("\r\n\r\n");
    if (split < 0)
        return std::nullopt;
    SpeechMessage m;
    readHeaders(raw.left(split), m);
    if (m.path.isEmpty())
        return std::nullopt;
    m.body = raw.mid(split + 4);
    return m;
}

std::optional<SpeechMessage> SpeechMessage::fromBinary(const QByteArray &data) {
    if (data.size() < 2)
        return std::nullopt;
    const quint16 length = qFromBigEndian<quint16>(data.constData());
    if (data.size() < 2 + length)
        return std::nullopt;
    SpeechMessage m;
    readHeaders(data.mid(2, length), m);
    if (m.path.isEmpty())
        return std::nullopt;
    m.body = data.mid(2 + length);
    return m;
}

QString SpeechMessage::header(const QString &name) const {
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QString();
}

QString SpeechMessage::newId() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

QString SpeechMessage::timestamp() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QByteArray SpeechMessage::wavHeader() {
    return QByteArray::fromHex(
        "524946460000000057415645666d74201000000001000100803e0000007d0000020010006461746100000000");
}
