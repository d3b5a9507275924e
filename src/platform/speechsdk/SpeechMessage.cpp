/*
 * Writes and parses the service's messages, text and binary, which share one header block and
 * differ in how its end is marked. Outgoing messages are built from the path, requestId,
 * contentType and body fields; the headers list is filled only by parsing. Parsing first cuts out
 * the header block, then takes the known fields from it, and rejects a message without a Path.
 * Audio messages have a shorter route, where the unchanging start of the headers is made once and
 * only the time stamp is added for each message.
 */
#include "platform/speechsdk/SpeechMessage.h"

#include <QUuid>
#include <QtEndian>

#include <chrono>

namespace {

// n as exactly width decimal digits, appended.
void appendDigits(QByteArray &out, unsigned n, int width) {
    // Filled from the right, so 7 with width 3 gives "007". Width must not exceed 10, and digits
    // beyond the width are dropped.
    char digits[10];
    for (int i = width - 1; i >= 0; --i, n /= 10)
        digits[i] = char('0' + n % 10);
    out.append(digits, width);
}

} // namespace

// The headers up to the time stamp's value, in the order the service expects.
static QByteArray headerStart(const QString &path, const QString &requestId) {
    return "Path: " + path.toUtf8() + "\r\nX-RequestId: " + requestId.toUtf8() + "\r\nX-Timestamp: ";
}

void SpeechMessage::appendHeaders(QByteArray &out) const {
    out += headerStart(path, requestId);
    appendTimestamp(out);
    out += "\r\n";
    if (!contentType.isEmpty()) {
        out += "Content-Type: ";
        out += contentType.toUtf8();
        out += "\r\n";
    }
}

QByteArray SpeechMessage::toText() const {
    QByteArray out;
    out.reserve(160 + body.size());
    appendHeaders(out);
    out += "\r\n";
    out += body;
    return out;
}

QByteArray SpeechMessage::toBinary() const {
    QByteArray out;
    out.reserve(2 + 128 + body.size());
    // Holds the place of the length prefix, which is known only once the headers are written.
    out.resize(2);
    appendHeaders(out);
    // The length counts the header bytes alone, without the prefix itself, so it must be taken
    // before the body is appended.
    qToBigEndian<quint16>(quint16(out.size() - 2), out.data());
    out += body;
    return out;
}

QByteArray SpeechMessage::audioHeaderStart(const QString &requestId) {
    return headerStart(QStringLiteral("audio"), requestId);
}

QByteArray SpeechMessage::audioHead(const QByteArray &headerStart) {
    QByteArray out;
    // The 26 bytes are the 24 characters of the time stamp plus the closing CRLF.
    out.reserve(2 + headerStart.size() + 26);
    out.resize(2);
    out += headerStart;
    appendTimestamp(out);
    out += "\r\n";
    qToBigEndian<quint16>(quint16(out.size() - 2), out.data());
    return out;
}

void SpeechMessage::readHeaders(const QByteArray &block, SpeechMessage &into) {
    for (const QByteArray &line : block.split('\n')) {
        // Splitting at the line feed and dropping the carriage return accepts both line endings.
        const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
        // Only the first colon separates, so a time value such as "09:10:28" stays whole. Lines
        // without a name before the colon are skipped.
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

std::optional<SpeechMessage> SpeechMessage::fromText(const QByteArray &raw) {
    // The first blank line ends the headers; later ones belong to the body.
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
    // A message that ends right after its headers is accepted with an empty body.
    if (data.size() < 2 + length)
        return std::nullopt;
    SpeechMessage m;
    readHeaders(data.mid(2, length), m);
    if (m.path.isEmpty())
        return std::nullopt;
    m.body = data.mid(2 + length);
    return m;
}

// When a name occurs twice, the first one received wins.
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
    QByteArray out;
    appendTimestamp(out);
    return QString::fromLatin1(out);
}

void SpeechMessage::appendTimestamp(QByteArray &out) {
    // Digit by digit: audio messages go out 50 times a second, and QDateTime's formatting cost
    // more than the rest of the message.
    using namespace std::chrono;
    const auto now = time_point_cast<milliseconds>(system_clock::now());
    // Midnight UTC of the current day; what remains after it splits into hours, minutes, seconds
    // and 0 to 999 milliseconds.
    const auto day = floor<days>(now);
    const year_month_day date{day};
    const hh_mm_ss time{now - day};
    appendDigits(out, unsigned(int(date.year())), 4);
    out += '-';
    appendDigits(out, unsigned(date.month()), 2);
    out += '-';
    appendDigits(out, unsigned(date.day()), 2);
    out += 'T';
    appendDigits(out, unsigned(time.hours().count()), 2);
    out += ':';
    appendDigits(out, unsigned(time.minutes().count()), 2);
    out += ':';
    appendDigits(out, unsigned(time.seconds().count()), 2);
    out += '.';
    appendDigits(out, unsigned(time.subseconds().count()), 3);
    out += 'Z';
}

QByteArray SpeechMessage::wavHeader() {
    return QByteArray::fromHex(
        "524946460000000057415645666d74201000000001000100803e0000007d0000020010006461746100000000");
}
