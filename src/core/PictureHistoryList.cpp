/*
 * Loads, rewrites and extends one list of records held under a single settings key. Loading
 * decodes element by element and counts what fails, while write and append both end in store,
 * which replaces the whole value. write also deletes the picture files of records that leave the
 * list; append drops no record and goes straight to store.
 */
#include "core/PictureHistoryList.h"

#include <QSet>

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

} // namespace

PictureHistoryList::Contents PictureHistoryList::load() {
    Contents c;
    const QJsonValue stored = UserDefaults::standard().value(listKey());
    if (!stored.isArray()) {
        // An absent or null value is an ordinary empty list; a stored string or object counts as
        // one skipped entry.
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
    return c;
}

void PictureHistoryList::write(const QList<PictureHistoryModel> &records) {
    const QString folder = PictureHistoryPictures::folder();
    QSet<double> kept;
    for (const PictureHistoryModel &r : records)
        kept.insert(r.timeStr);
    // This has to run before store, while load still returns the old list. Records match by
    // timeStr alone: with 1.5 and 2.5 stored and only 2.5 passed in, the files of 1.5 go.
    for (const PictureHistoryModel &r : load().records)
        if (!kept.contains(r.timeStr))
            PictureHistoryPictures::remove(folder, r);
    store(records);
}

void PictureHistoryList::store(const QList<PictureHistoryModel> &records) {
    // Must come before the set, which overwrites the raw value that still contains the undecodable
    // elements.
    UnreadableValues::keepFrom(listKey(), decodes);
    Defaults::set(PictureHistoryModel::key(), records);
}

void PictureHistoryList::append(const PictureHistoryModel &record) {
    // Nothing is dropped: no record loses its files, so the list is read once.
    QList<PictureHistoryModel> records = read();
    records.append(record);
    store(records);
}

QString PictureHistoryList::unreadableKey() {
    return UnreadableValues::sideKey(listKey());
}
