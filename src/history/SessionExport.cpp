/*
 * Turns a session into export text, suggested file names and a file address, and writes bytes
 * through a temporary file that replaces the target at commit.
 */
#include "history/SessionExport.h"

#include <QSaveFile>
#include <QStringList>
#include <QUrl>

#include <cmath>

QString SessionExport::text(const VQHistoryListModel &session) {
    QStringList blocks;
    blocks.reserve(session.models.size());
    for (const VQTranslationHistoryDetailsModel &row : session.models)
        blocks.append(row.time + QLatin1Char('\n') + row.sourceText + QLatin1Char('\n') + row.resultText);
    return blocks.join(QLatin1Char('\n'));
}

QString SessionExport::suggestedTextName(const VQHistoryListModel &session) {
    // The integer cast keeps all the digits: 1718000000.9 gives 1718000000, where formatting the
    // double directly would give 1.718e+09.
    return QString::number(qint64(std::trunc(session.timeStr))) + QStringLiteral(".txt");
}

QString SessionExport::suggestedRecordingName(const VQHistoryListModel &session) {
    return session.fileName + QStringLiteral(".caf");
}

QString SessionExport::writeFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // Copied before cancelWriting(), which sets an error of its own.
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    // Buffered bytes may fail to reach the disk as late as this; until commit succeeds, a file
    // already at path is unchanged.
    if (!file.commit())
        return file.errorString();
    return {};
}

QString SessionExport::fileAddress(const QString &path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}
