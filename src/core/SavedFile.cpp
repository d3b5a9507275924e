/*
 * Refuses an empty path or empty content, then writes through QSaveFile, whose target changes only
 * when commit() succeeds.
 */
#include "core/SavedFile.h"

#include <QSaveFile>

QString SavedFile::write(const QString &path, const QByteArray &bytes) {
    if (path.isEmpty())
        return QStringLiteral("没有保存位置");
    if (bytes.isEmpty())
        return QStringLiteral("没有可保存的内容");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return {};
}
