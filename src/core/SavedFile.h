#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to a path as one step (a temporary file renamed into place), so a failed write
// never leaves half a file. The answer is the error text, empty when the file was written.
class SavedFile {
public:
    static QString write(const QString &path, const QByteArray &bytes);
};
