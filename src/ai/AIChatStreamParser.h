#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include "ai/StreamErrorResponse.h"

// Cuts the AI chat service's streamed reply into control lines and pieces of the answer,
// whatever the chunk boundaries. The reply holds lines "session_id:N" and "error:TEXT" (each
// ending with a line feed) and answer text introduced by "data:" markers: a piece runs from one
// marker to the next, verbatim. Instead of a stream the service may send one JSON error object.
//
// Every complete control line in a chunk is handled, a control line still open when the stream
// ends is handled as a control line, and neither a marker nor a control line ever becomes part
// of the answer. The text after the last marker is held back until the next marker (or the end)
// shows where it stops.
//
// The parser is bounded for any reply: each byte is looked at a fixed number of times, whatever
// the chunks; a control line is cut at kMaxControlLineBytes (the rest of it is skipped); an
// answer that passes its limit ends with a refusal; a body that is a web page, or that opens a
// JSON object that does not close within kMaxErrorObjectBytes or before the end, is refused, so
// neither becomes an answer.
class AIChatStreamParser {
public:
    static constexpr qsizetype kMaxAnswerBytes = 1024 * 1024;
    static constexpr qsizetype kMaxControlLineBytes = 1000;
    static constexpr qsizetype kMaxErrorObjectBytes = 64 * 1024;

    // What the user is told of a refused reply.
    static inline const QString kUnreadableReply = QStringLiteral("AI 服务返回的内容无法识别，请稍后重试");
    static inline const QString kAnswerTooLong = QStringLiteral("回答内容过长，已停止接收");

    struct Event {
        enum class Kind { sessionLine, errorLine, piece, errorObject, refusal };
        Kind kind = Kind::piece;
        QString text; // the line without its line feed, the piece, or the refusal's message
        StreamErrorResponse error;
    };

    explicit AIChatStreamParser(qsizetype maxAnswerBytes = kMaxAnswerBytes);

    QList<Event> feed(const QByteArray &chunk);
    // The end of the transfer: what is still held back.
    QList<Event> finish();

    // True once an error object or a refusal ended the stream; later chunks are ignored.
    bool isStopped() const { return m_stopped; }
    bool isEmpty() const { return held().isEmpty(); }
    // Bytes held back now, and bytes looked at so far (a bound on the parser's work).
    qsizetype heldBytes() const { return m_buffer.size() - m_pos; }
    qint64 examinedBytes() const { return m_examined; }

private:
    enum class Step { progressed, waiting };
    Step step(QList<Event> &out);
    Step stepStart(QList<Event> &out);
    Step stepLine(QList<Event> &out);
    Step stepPiece(QList<Event> &out);
    bool objectClosed();
    void emitPiece(QList<Event> &out, qsizetype end, bool cut);
    void refuse(QList<Event> &out, const QString &message);
    // The first needle in m_buffer from `from` up to `to` (-1: the end), counted in m_examined.
    qsizetype find(QByteArrayView needle, qsizetype from, qsizetype to = -1);
    QByteArrayView held() const { return QByteArrayView(m_buffer).sliced(m_pos); }
    void compact();

    qsizetype m_maxAnswerBytes;
    QByteArray m_buffer;
    qsizetype m_pos = 0;  // m_buffer before this is handled
    qsizetype m_scan = 0; // the search of the open line or piece goes on from here
    qint64 m_examined = 0;
    qint64 m_answerBytes = 0;
    bool m_started = false;  // the body's start has been judged
    bool m_inPiece = false;  // m_buffer at m_pos is inside answer text
    bool m_skipLine = false; // the rest of an over-long control line is dropped
    bool m_stopped = false;
    // The JSON object that opens the body: nesting depth and string state at m_scan.
    int m_depth = 0;
    bool m_inString = false;
    bool m_escaped = false;
    qsizetype m_objectEnd = -1;
};
