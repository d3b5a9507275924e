#pragma once

#include <QList>

#include "history/GRDBDataManager.h"
#include "history/VQHistoryListModel.h"

// Every stored session of both stores as one list: the saved-session list (live pages) and
// the database sessions (meeting window, AI interview), turned into the same model.
// A displayed session is matched to where it is stored by fileName and timeStr together.
class HistorySessions {
public:
    // A database session as a list entry; rows in the order given.
    static VQHistoryListModel makeListModel(const HistoryRecord &record,
                                            const QList<TranslationDetailRecord> &rows);
    static VQTranslationHistoryDetailsModel makeRow(const TranslationDetailRecord &row);

    // Saved entries first, then database sessions, stably sorted newest timeStr first.
    static QList<VQHistoryListModel> merge(const QList<VQHistoryListModel> &saved,
                                           const QList<VQHistoryListModel> &database);

    // Reads both stores (meeting rows by time, others by stream) and merges them.
    static QList<VQHistoryListModel> loadAll(GRDBDataManager &db);

    enum class Deleted { FromSavedList, FromDatabase, NotFound, Failed };
    // Deletes the stored origin of a displayed session: the first saved entry with its
    // fileName and timeStr, else the first such database session (with its rows).
    static Deleted remove(GRDBDataManager &db, const VQHistoryListModel &entry);
};
