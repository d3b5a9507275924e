#include "history/AIChatMessageRecord.h"

AIChatMessageRecord AIChatMessageRecord::fromRow(const SqliteStatement &row) {
    AIChatMessageRecord r;
    r.id = row.optionalInt64(row.columnIndex("id"));
    r.sessionId = row.int64(row.columnIndex("sessionId"));
    r.type = row.int64(row.columnIndex("type"));
    r.userMessage = row.text(row.columnIndex("userMessage"));
    r.responseText = row.text(row.columnIndex("responseText"));
    r.isFinished = row.int64(row.columnIndex("isFinished")) != 0;
    r.timeStr = row.real(row.columnIndex("timeStr"));
    return r;
}

SqlStatus AIChatMessageRecord::insert(SqliteConnection &db) {
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO ai_chat_messages (sessionId, type, userMessage, responseText, isFinished, "
        "timeStr) VALUES (?, ?, ?, ?, ?, ?)"));
    s.bind(1, sessionId).bind(2, type).bind(3, userMessage).bind(4, responseText).bind(5, isFinished);
    s.bind(6, timeStr);
    if (!s.run())
        return SqlStatus::failure(s.error());
    id = db.lastInsertRowId();
    return sqlOk();
}
