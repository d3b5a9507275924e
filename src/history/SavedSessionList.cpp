/*
 * Keeps the history entries as one JSON list under a single user-defaults key. The changing
 * methods share one path: they read the decoded entries, alter that copy and hand the whole list
 * to write(). Nothing is cached between calls and no lock is held, so a read and its write must
 * not interleave with another change, or the later write drops the earlier one.
 */
#include "history/SavedSessionList.h"

#include <algorithm>

#include "core/Defaults.h"
#include "platform/log/LogPrint.h"
#include "core/UnreadableValues.h"
#include "platform/defaults/UserDefaults.h"

namespace {

QString listKey() {
    return VQHistoryListModel::key().key();
}

} // namespace

SavedSessionList::Contents SavedSessionList::load() {
    Contents c;
    const QJsonValue stored = UserDefaults::standard().value(listKey());
    // A key without a value gives an empty list that still counts as readable, so a first run is
    // not reported as damage.
    if (stored.isUndefined() || stored.isNull())
        return c;
    if (!stored.isArray()) {
        c.readable = false;
        logPrint(QStringLiteral("历史记录无法读取：存储的值不是列表"));
        return c;
    }
    for (const QJsonValue &v : stored.toArray()) {
        if (auto entry = VQHistoryListModel::fromJson(v))
            c.entries.append(*entry);
        else
            ++c.skipped;
    }
    if (c.skipped > 0)
        logPrint(QStringLiteral("历史记录：跳过 %1 条无法读取的记录").arg(c.skipped));
    return c;
}

void SavedSessionList::write(const QList<VQHistoryListModel> &list) {
    // Must run before the set below: the new list is built from decoded entries, so storing it
    // removes the undecodable values from this key.
    UnreadableValues::keepFrom(listKey(),
                               [](const QJsonValue &v) { return bool(VQHistoryListModel::fromJson(v)); });
    Defaults::set(VQHistoryListModel::key(), list);
}

void SavedSessionList::upsert(const VQHistoryListModel &entry) {
    QList<VQHistoryListModel> list = read();
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const VQHistoryListModel &e) { return e.fileName == entry.fileName; });
    // Later duplicates stay as they are: with fileNames a, b, a, an upsert of a changes index 0
    // and leaves index 2.
    if (it != list.end())
        *it = entry;
    else
        list.append(entry);
    write(list);
}

void SavedSessionList::append(const VQHistoryListModel &entry) {
    QList<VQHistoryListModel> list = read();
    list.append(entry);
    write(list);
}

bool SavedSessionList::remove(const QString &fileName, double timeStr) {
    QList<VQHistoryListModel> list = read();
    // timeStr is matched as an exact double, so pass back the value that was read, not one rebuilt
    // from rounded text.
    const int i = indexOf(list, fileName, timeStr);
    if (i < 0)
        return false;
    list.removeAt(i);
    write(list);
    return true;
}

QString SavedSessionList::unreadableKey() {
    return UnreadableValues::sideKey(listKey());
}

QJsonArray SavedSessionList::unreadable() {
    return UserDefaults::standard().value(unreadableKey()).toArray();
}

int SavedSessionList::indexOf(const QList<VQHistoryListModel> &list, const QString &fileName,
                              double timeStr) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).fileName == fileName && list.at(i).timeStr == timeStr)
            return i;
    }
    return -1;
}

QList<VQHistoryListModel> SavedSessionList::sortedByTimeStr(QList<VQHistoryListModel> list) {
    std::stable_sort(list.begin(), list.end(), [](const VQHistoryListModel &a, const VQHistoryListModel &b) {
        return a.timeStr > b.timeStr;
    });
    return list;
}

QList<VQHistoryListModel> SavedSessionList::sortedByTimeText(QList<VQHistoryListModel> list) {
    // Compares characters, not clock values: "09:30" sorts as older than "10:00", but "9:30" would
    // sort as newer. Newest first therefore depends on zero-padded text with the largest unit in
    // front.
    std::stable_sort(list.begin(), list.end(), [](const VQHistoryListModel &a, const VQHistoryListModel &b) {
        return a.time > b.time;
    });
    return list;
}
