#pragma once

#include <QByteArray>
#include <QString>

#include "history/VQHistoryListModel.h"

// The export formats of a session: the text form and the suggested file names, and writing
// the chosen file.
class SessionExport {
public:
    // Per row: time, source text and translation on three lines; rows joined by one line
    // feed; no line feed at the end. Empty for a session without rows.
    static QString text(const VQHistoryListModel &session);
    // The whole seconds of timeStr (cut toward zero) + ".txt": "1718000000.txt".
    static QString suggestedTextName(const VQHistoryListModel &session);
    // fileName + ".caf".
    static QString suggestedRecordingName(const VQHistoryListModel &session);

    // Writes bytes to path, replacing any file there only once all bytes are safely written.
    // Returns "" on success, else what went wrong.
    static QString writeFile(const QString &path, const QByteArray &bytes);
    // The file-scheme address of path, as the pasteboard gets it.
    static QString fileAddress(const QString &path);
};
