#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// The service's message framing. A text message is header lines ending in CRLF, a blank line
// and the body; a binary message is a big-endian 16-bit header length, the header lines and the
// payload. Outgoing headers come in the order Path, X-RequestId, X-Timestamp, Content-Type.
class SpeechMessage {
public:
    QString path;
    QString requestId;
    QString contentType;
    QByteArray body;

    // Header lines of an incoming message, names as received.
    QList<QPair<QString, QString>> headers;

    // A text message's UTF-8 bytes.
    QByteArray toText() const;
    QByteArray toBinary() const;

    // A received text message (its UTF-8 bytes); nullopt when it has no header/body separator
    // or no Path.
    static std::optional<SpeechMessage> fromText(const QByteArray &raw);
    // A received binary message; nullopt when the header length does not fit.
    static std::optional<SpeechMessage> fromBinary(const QByteArray &data);

    // Value of a header, names compared without case; "" when absent.
    QString header(const QString &name) const;

    // 32 upper-case hex digits, no dashes.
    static QString newId();
    // UTC time as "2026-12-17T09:10:28.592Z".
    static QString timestamp();
    static void appendTimestamp(QByteArray &out);

    // The 44-byte WAV header that opens each turn's audio (sizes 0: a stream of unknown length).
    static QByteArray wavHeader();

private:
    void appendHeaders(QByteArray &out) const;
    static void readHeaders(const QByteArray &block, SpeechMessage &into);
};
