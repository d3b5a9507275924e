/*
 * Finds the media type from the extension alone, by asking about a made-up name such as "x.pdf",
 * so the document itself is not read.
 */
#include "document/MimeTypeForExtension.h"

#include <QMimeDatabase>

QString mimeTypeForExtension(const QString &extension) {
    const QString fallback = QStringLiteral("application/octet-stream");
    if (extension.isEmpty())
        return fallback;
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return fallback;
    return type.name();
}
