#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

#include "history/VQHistoryListModel.h"

// The signed-in user's saved-session list in the user defaults ("historys" + userId).
//
// Entries are decoded one by one: an entry that does not decode is left out of what a read
// returns, and before any write replaces the stored value, every stored entry that does not
// decode (or the whole stored value, when it is not a list at all) is copied to a side key
// (unreadableKey()). One bad entry never costs the user the rest of the history, and nothing
// that could not be read is ever thrown away. Main thread only.
class SavedSessionList {
public:
    struct Contents {
        QList<VQHistoryListModel> entries; // the entries that decoded, in stored order
        int skipped = 0;                   // entries left out because they did not decode
        bool readable = true;              // false when a stored value is not a list at all
    };

    static Contents load();
    static QList<VQHistoryListModel> read() { return load().entries; }

    // Replaces the stored list whole (after keeping aside what the stored value held that
    // could not be read).
    static void write(const QList<VQHistoryListModel> &list);

    // Replaces the first entry with entry's fileName in place, or appends entry at the end.
    static void upsert(const VQHistoryListModel &entry);
    static void append(const VQHistoryListModel &entry);
    // Removes the first entry with that fileName and timeStr; false when none matched.
    static bool remove(const QString &fileName, double timeStr);

    // Key holding, as one JSON array, the stored values that could not be read.
    static QString unreadableKey();
    static QJsonArray unreadable();

    // The first entry with that fileName and timeStr, or -1.
    static int indexOf(const QList<VQHistoryListModel> &list, const QString &fileName, double timeStr);
    // Stable sorts, newest first: by timeStr, and by the text of time.
    static QList<VQHistoryListModel> sortedByTimeStr(QList<VQHistoryListModel> list);
    static QList<VQHistoryListModel> sortedByTimeText(QList<VQHistoryListModel> list);
};
