/*
 * Converts chat rows to records and back. columns() finds the column positions for a query,
 * fromRow() reads a row through them, and insert() writes the other fields and leaves id to the
 * database.
 */
#include "history/AIChatMessageRecord.h"

namespace {

// These values index both kColumnNames and Columns, so the enum and the names must keep the same
// order: kType is 2, and entry 2 is "type".
enum Column { kId, kSessionId, kType, kUserMessage, kResponseText, kIsFinished, kTimeStr };
const std::array<const char *, 7> kColumnNames{"id",           "sessionId",  "type",   "userMessage",
                                               "responseText", "isFinished", "timeStr"};

} // namespace

AIChatMessageRecord::Columns AIChatMessageRecord::columns(const SqliteStatement &query) {
    return query.columnIndexes(kColumnNames);
}

AIChatMessageRecord AIChatMessageRecord::fromRow(const SqliteStatement &row, const Columns &columns) {
    AIChatMessageRecord r;
    r.id = row.optionalInt64(columns[kId]);
    r.sessionId = row.int64(columns[kSessionId]);
    r.type = row.int64(columns[kType]);
    r.userMessage = row.text(columns[kUserMessage]);
    r.responseText = row.text(columns[kResponseText]);
    r.isFinished = row.int64(columns[kIsFinished]) != 0;
    r.timeStr = row.real(columns[kTimeStr]);
    return r;
}

SqlStatus AIChatMessageRecord::insert(SqliteConnection &db) {
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO ai_chat_messages (sessionId, type, userMessage, responseText, isFinished, "
        "timeStr) VALUES (?, ?, ?, ?, ?, ?)"));
    // The numbers follow the column list of the statement, counted from 1.
    s.bind(1, sessionId).bind(2, type).bind(3, userMessage).bind(4, responseText).bind(5, isFinished);
    s.bind(6, timeStr);
    return db.insert(s, id);
}
