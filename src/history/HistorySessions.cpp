/*
 * Joins the saved-session list and the database sessions into one list, and deletes an entry from
 * whichever store holds it. loadAll() turns each database record and its rows into the model the
 * saved list already uses, then merges the two. The model does not take over the record's id, so
 * remove() has to search by fileName and timeStr, trying the saved list before the database.
 */
#include "history/HistorySessions.h"

#include "history/SavedSessionList.h"

namespace {
// Decides in loadAll() how a session's rows are fetched: by time for this type, by stream for
// others.
constexpr qint64 kMeetingType = 22;
}

VQTranslationHistoryDetailsModel HistorySessions::makeRow(const TranslationDetailRecord &row) {
    // A new row's values, with the line's own time (no need to format the current one).
    VQTranslationHistoryDetailsModel m;
    m.time = row.time;
    m.timeStr = row.timeStr;
    m.sourceText = row.sourceText;
    m.resultText = row.resultText;
    m.sourceColor = row.sourceColor;
    m.resultColor = row.resultColor;
    // The row's streamID becomes the model's segId.
    m.segId = row.streamID;
    return m;
}

VQHistoryListModel HistorySessions::makeListModel(const HistoryRecord &record,
                                                  const QList<TranslationDetailRecord> &rows) {
    VQHistoryListModel m;
    m.timeStr = record.timeStr;
    m.title = record.title;
    m.time = record.time;
    m.fileName = record.fileName;
    m.index = record.index;
    m.type = record.type;
    m.models.reserve(rows.size());
    for (const TranslationDetailRecord &r : rows)
        m.models.append(makeRow(r));
    return m;
}

QList<VQHistoryListModel> HistorySessions::merge(const QList<VQHistoryListModel> &saved,
                                                 const QList<VQHistoryListModel> &database) {
    // The order of the sum settles ties: a saved entry at 100 and database entries at 100 and 200
    // give database 200, saved 100, database 100.
    return SavedSessionList::sortedByTimeStr(saved + database);
}

QList<VQHistoryListModel> HistorySessions::loadAll(GRDBDataManager &db) {
    QList<VQHistoryListModel> fromDatabase;
    for (const HistoryRecord &record : db.fetchAllHistories()) {
        QList<TranslationDetailRecord> rows;
        // A record without an id has no key to fetch rows by; it is still listed, with no rows.
        if (record.id)
            rows = record.type == kMeetingType ? db.fetchDetailsByTime(*record.id)
                                               : db.fetchDetailsByStream(*record.id);
        fromDatabase.append(makeListModel(record, rows));
    }
    return merge(SavedSessionList::read(), fromDatabase);
}

HistorySessions::Deleted HistorySessions::remove(GRDBDataManager &db, const VQHistoryListModel &entry) {
    // A hit here ends the call, so a database session with the same fileName and timeStr stays.
    if (SavedSessionList::remove(entry.fileName, entry.timeStr))
        return Deleted::FromSavedList;
    for (const HistoryRecord &record : db.fetchAllHistories()) {
        // Exact comparison of the doubles works because makeListModel() copies timeStr unchanged;
        // rounding it on the way would break the match.
        if (record.fileName != entry.fileName || record.timeStr != entry.timeStr || !record.id)
            continue;
        // Only the first match is tried: if its deletion fails, the result is Failed and no later
        // record is looked at.
        return db.deleteHistory(*record.id) ? Deleted::FromDatabase : Deleted::Failed;
    }
    return Deleted::NotFound;
}
