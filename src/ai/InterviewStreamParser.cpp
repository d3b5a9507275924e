/*
 * Cuts the arriving bytes into lines and collects the text pieces they carry. feed() appends each
 * chunk to m_buffer and takes out complete lines; pieceOf() gives a line's text, or nothing for a
 * line of another form, which is skipped.
 */
#include "ai/InterviewStreamParser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {
const QByteArray kPrefix = "data: ";
const QString kEnd = QStringLiteral("@@");
} // namespace

std::optional<QString> InterviewStreamParser::pieceOf(const QByteArray &line) {
    // Stateless makes a character cut off at the line's end an error instead of something kept for
    // a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(line);
    if (decoder.hasError() || !text.startsWith(QLatin1String(kPrefix)))
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.mid(kPrefix.size()).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonValue data = doc.object().value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue content = data.toObject().value(QStringLiteral("content"));
    if (!content.isString())
        return std::nullopt;
    return content.toString();
}

InterviewStreamParser::Result InterviewStreamParser::feed(const QByteArray &chunk) {
    Result result;
    m_buffer += chunk;
    for (;;) {
        const qsizetype lf = m_buffer.indexOf('\n');
        // An unfinished line waits in m_buffer for the next chunk, so a character split between
        // chunks is whole when decoded.
        if (lf < 0)
            return result;
        const QByteArray line = m_buffer.left(lf);
        m_buffer.remove(0, lf + 1);
        if (m_stopped)
            return result;
        const std::optional<QString> piece = pieceOf(line);
        if (!piece)
            continue;
        if (*piece == kEnd) {
            // The marker itself is not added to pieces, and lines after it stay in m_buffer.
            result.endMarker = true;
            return result;
        }
        result.pieces << *piece;
    }
}
