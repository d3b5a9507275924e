#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// Cuts the interview answer stream into its pieces. The stream is lines separated by line
// feeds; a line "data: {"data": {"content": "…"}}" carries one piece, the content "@@" ends the
// answer, and every other line is ignored. A line split over chunks is handled once its line
// feed has arrived; a last line without one is never used.
class InterviewStreamParser {
public:
    struct Result {
        QStringList pieces;
        bool endMarker = false; // "@@" was met; what follows waits for the next chunk
    };

    Result feed(const QByteArray &chunk);
    // Stops handling lines: later chunks are kept but never handled.
    void stop() { m_stopped = true; }

    // The piece of one line, absent for lines that carry none; "@@" for the end marker.
    static std::optional<QString> pieceOf(const QByteArray &line);

private:
    QByteArray m_buffer;
    bool m_stopped = false;
};
