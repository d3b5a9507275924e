#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "history/AIChatMessageRecord.h"
#include "history/DatabaseQueue.h"
#include "history/HistoryRecord.h"
#include "history/TranslationDetailRecord.h"

// The local history database: sessions of the meeting window and the AI interview with their
// lines, and the turns of the AI chat. One connection behind one DatabaseQueue; every store
// operation runs synchronously on the caller's thread, from any thread.
//
// Store operations catch their own failures: they log a short text with the error and return
// an empty result. The chat statements run inside the caller's own read or write on dbQueue()
// and hand their errors back.
class GRDBDataManager {
public:
    static GRDBDataManager &shared();

    // A store over an explicit file (tests, tools): creates its folder, opens it and applies the
    // schema. shared() uses defaultDatabasePath().
    explicit GRDBDataManager(const QString &databasePath);
    ~GRDBDataManager();
    GRDBDataManager(const GRDBDataManager &) = delete;
    GRDBDataManager &operator=(const GRDBDataManager &) = delete;

    // Documents/GRDB/history.sqlite.
    static QString defaultDatabasePath();

    // Posted (NotificationCenter) when the store could not open its file as it was: the file
    // was damaged and moved aside (a new one was made), or it cannot be opened at all (a folder
    // without write permission). userInfo "message" is the text for the user.
    static QString problemNotification() { return QStringLiteral("GRDBDataManager.problem"); }
    // Where a damaged file is kept: beside it, with the time it was found.
    static QString damagedCopyPath(const QString &databasePath, const QDateTime &when);

    // Absent when the database could not be opened.
    DatabaseQueue *dbQueue() const { return m_queue.get(); }

    std::optional<qint64> insertChatMessage(qint64 sessionId, qint64 type, const QString &userMessage);
    // Inserts the session row only (its id is ignored); returns the new id.
    std::optional<qint64> insertHistory(const HistoryRecord &record);
    // Newest timeStr first.
    QList<HistoryRecord> fetchAllHistories();
    // Deletes the session and its lines in one transaction. False when no session had that id
    // or the delete failed.
    bool deleteHistory(qint64 id);
    bool insertDetail(const TranslationDetailRecord &record);
    // The session's lines by streamID ascending, or by timeStr ascending.
    QList<TranslationDetailRecord> fetchDetailsByStream(qint64 historyId);
    QList<TranslationDetailRecord> fetchDetailsByTime(qint64 historyId);
    // Sets the AI answer on the lines of one question (streamID) of one session (historyId).
    bool updateAiResult(qint64 historyId, qint64 streamID, const QString &aiResultText);

    static SqlStatus updateChatResponse(SqliteConnection &db, const QString &responseText, qint64 id);
    static SqlStatus finishChatMessage(SqliteConnection &db, const QString &responseText, qint64 id);
    static SqlStatus updateChatSessionId(SqliteConnection &db, qint64 sessionId, qint64 id);
    // Returns the number of rows deleted.
    static SqlResult<qint64> deleteAllChatMessages(SqliteConnection &db);
    // Oldest timeStr first.
    static SqlResult<QList<AIChatMessageRecord>> fetchAllChatMessages(SqliteConnection &db);
    static SqlResult<std::optional<AIChatMessageRecord>> fetchChatMessage(SqliteConnection &db, qint64 id);
    // The turn with the greatest id.
    static SqlResult<std::optional<AIChatMessageRecord>> fetchLatestChatMessage(SqliteConnection &db);

private:
    void setupDatabase(const QString &databasePath);
    std::unique_ptr<SqliteConnection> openChecked(const QString &databasePath);
    template <typename Key>
    QList<TranslationDetailRecord> fetchDetails(qint64 historyId, Key TranslationDetailRecord::*key);

    std::unique_ptr<DatabaseQueue> m_queue;
};
