#include "history/HistoryRecord.h"

HistoryRecord HistoryRecord::fromRow(const SqliteStatement &row) {
    HistoryRecord r;
    r.id = row.optionalInt64("id");
    r.title = row.text("title");
    r.timeStr = row.real("timeStr");
    r.fileName = row.text("fileName");
    r.billType = row.optionalInt64("billType");
    r.sourceLanguage = row.optionalText("sourceLanguage");
    r.resultLanguage = row.optionalText("resultLanguage");
    r.historyFileName = row.optionalText("historyFileName");
    r.fileId = row.optionalText("fileId");
    r.index = row.int64("index");
    r.count = row.int64("count");
    r.time = row.text("time");
    r.type = row.int64("type");
    return r;
}

SqlStatus HistoryRecord::insert(SqliteConnection &db) {
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO historys (title, timeStr, fileName, billType, sourceLanguage, resultLanguage, "
        "historyFileName, fileId, \"index\", count, time, type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)"));
    s.bind(1, title).bind(2, timeStr).bind(3, fileName).bind(4, billType).bind(5, sourceLanguage);
    s.bind(6, resultLanguage).bind(7, historyFileName).bind(8, fileId).bind(9, index).bind(10, count);
    s.bind(11, time).bind(12, type);
    return db.insert(s, id);
}
