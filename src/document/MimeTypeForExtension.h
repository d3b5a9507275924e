#pragma once

#include <QString>

// The media type of a filename extension for document uploads, from the desktop's shared MIME
// database; "application/octet-stream" for no extension or one the database does not know.
QString mimeTypeForExtension(const QString &extension);
