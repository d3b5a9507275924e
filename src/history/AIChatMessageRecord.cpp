#include "history/AIChatMessageRecord.h"

AIChatMessageRecord AIChatMessageRecord::fromRow(const SqliteStatement &row) {
    AIChatMessageRecord r;
    r.id = row.optionalInt64("id");
    r.sessionId = row.int64("sessionId");
    r.type = row.int64("type");
    r.userMessage = row.text("userMessage");
    r.responseText = row.text("responseText");
    r.isFinished = row.int64("isFinished") != 0;
    r.timeStr = row.real("timeStr");
    return r;
}

SqlStatus AIChatMessageRecord::insert(SqliteConnection &db) {
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO ai_chat_messages (sessionId, type, userMessage, responseText, isFinished, "
        "timeStr) VALUES (?, ?, ?, ?, ?, ?)"));
    s.bind(1, sessionId).bind(2, type).bind(3, userMessage).bind(4, responseText).bind(5, isFinished);
    s.bind(6, timeStr);
    return db.insert(s, id);
}
