#include "core/PictureHistoryList.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>

#include "core/BackgroundTask.h"
#include "core/Defaults.h"
#include "core/PictureHistoryPictures.h"
#include "platform/log/LogPrint.h"
#include "core/UnreadableValues.h"
#include "platform/defaults/UserDefaults.h"

namespace {

QString listKey() {
    return PictureHistoryModel::key().key();
}

bool decodes(const QJsonValue &v) {
    return bool(PictureHistoryModel::fromJson(v));
}

using Side = PictureHistoryPictures::Side;

bool hasInlinePicture(const PictureHistoryModel &r) {
    return !r.oldImgage.isEmpty() || !r.newImgage.isEmpty();
}

// The folders whose inline pictures are being moved now.
QSet<QString> &migratingFolders() {
    static QSet<QString> folders;
    return folders;
}

} // namespace

PictureHistoryList::Contents PictureHistoryList::load() {
    Contents c;
    const QJsonValue stored = UserDefaults::standard().value(listKey());
    if (!stored.isArray()) {
        if (!stored.isUndefined() && !stored.isNull()) {
            c.skipped = 1;
            logPrint(QStringLiteral("图片翻译记录无法读取：存储的值不是列表"));
        }
        return c;
    }
    for (const QJsonValue &v : stored.toArray()) {
        if (auto record = PictureHistoryModel::fromJson(v))
            c.records.append(*record);
        else
            ++c.skipped;
    }
    if (c.skipped > 0)
        logPrint(QStringLiteral("图片翻译记录：跳过 %1 条无法读取的记录").arg(c.skipped));
    if (std::any_of(c.records.cbegin(), c.records.cend(), hasInlinePicture))
        migrateLater(c.records);
    return c;
}

void PictureHistoryList::write(const QList<PictureHistoryModel> &records) {
    const QString folder = PictureHistoryPictures::folder();
    QSet<double> kept;
    for (const PictureHistoryModel &r : records)
        kept.insert(r.timeStr);
    for (const PictureHistoryModel &r : load().records)
        if (!kept.contains(r.timeStr))
            PictureHistoryPictures::remove(folder, r);
    store(folder, records);
}

void PictureHistoryList::store(const QString &folder, const QList<PictureHistoryModel> &records) {
    QList<PictureHistoryModel> stored;
    stored.reserve(records.size());
    for (PictureHistoryModel r : records) {
        // A picture already in its file stays out of the settings.
        if (!r.oldImgage.isEmpty() &&
            QFile::exists(PictureHistoryPictures::filePath(folder, r, Side::source)))
            r.oldImgage.clear();
        if (!r.newImgage.isEmpty() &&
            QFile::exists(PictureHistoryPictures::filePath(folder, r, Side::translated)))
            r.newImgage.clear();
        stored.append(r);
    }
    UnreadableValues::keepFrom(listKey(), decodes);
    Defaults::set(PictureHistoryModel::key(), stored);
}

bool PictureHistoryList::isMigrating() {
    return !migratingFolders().isEmpty();
}

void PictureHistoryList::migrateLater(const QList<PictureHistoryModel> &records) {
    const QString folder = PictureHistoryPictures::folder();
    if (migratingFolders().contains(folder))
        return;
    migratingFolders().insert(folder);
    logPrint(QStringLiteral("图片翻译记录：图片移至单独的文件"));
    // The key of the list being moved: the user may sign out or in meanwhile.
    const QString key = listKey();
    BackgroundTask::runOn<bool>(
        &PictureHistoryPictures::pool(), QCoreApplication::instance(),
        [records, folder] {
            bool all = true;
            for (const PictureHistoryModel &r : records)
                for (Side side : {Side::source, Side::translated}) {
                    const QString text = PictureHistoryPictures::inlineText(r, side);
                    if (text.isEmpty())
                        continue;
                    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
                    const QString path = PictureHistoryPictures::filePath(folder, r, side);
                    all = (!bytes.isEmpty() &&
                           (QFile::exists(path) || PictureHistoryPictures::writeFile(path, bytes))) &&
                          all;
                }
            return all;
        },
        [key, folder](const bool &all) {
            if (!all)
                logPrint(QStringLiteral("图片翻译记录：部分图片未能移出设置"));
            // Written again only for the same user: the pictures in files leave the settings. A
            // picture that could not be moved stays inline and is tried again at the next read.
            if (listKey() == key)
                write(load().records);
            migratingFolders().remove(folder);
        });
}

void PictureHistoryList::append(const PictureHistoryModel &record) {
    // Nothing is dropped: no record loses its files, so the list is read once.
    QList<PictureHistoryModel> records = read();
    records.append(record);
    store(PictureHistoryPictures::folder(), records);
}

QString PictureHistoryList::unreadableKey() {
    return UnreadableValues::sideKey(listKey());
}
