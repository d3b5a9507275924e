#pragma once

#include <QByteArray>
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
class AIChatStreamParser {
public:
    struct Event {
        enum class Kind { sessionLine, errorLine, piece, errorObject };
        Kind kind = Kind::piece;
        QString text; // the line without its line feed, or the piece
        StreamErrorResponse error;
    };

    QList<Event> feed(const QByteArray &chunk);
    // The end of the transfer: what is still held back.
    QList<Event> finish();

    // True once an error object ended the stream; later chunks are ignored.
    bool isStopped() const { return m_stopped; }
    bool isEmpty() const { return m_buffer.isEmpty(); }

private:
    enum class Step { progressed, waiting };
    Step step(QList<Event> &out);
    bool tryErrorObject(QList<Event> &out);

    QByteArray m_buffer;
    bool m_started = false; // the body's first byte has been looked at
    bool m_inPiece = false; // m_buffer starts inside answer text
    bool m_stopped = false;
};
