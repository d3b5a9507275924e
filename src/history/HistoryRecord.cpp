#include "history/HistoryRecord.h"

HistoryRecord HistoryRecord::fromRow(const SqliteStatement &row) {
    HistoryRecord r;
    r.id = row.optionalInt64(row.columnIndex("id"));
    r.title = row.text(row.columnIndex("title"));
    r.timeStr = row.real(row.columnIndex("timeStr"));
    r.fileName = row.text(row.columnIndex("fileName"));
    r.billType = row.optionalInt64(row.columnIndex("billType"));
    r.sourceLanguage = row.optionalText(row.columnIndex("sourceLanguage"));
    r.resultLanguage = row.optionalText(row.columnIndex("resultLanguage"));
    r.historyFileName = row.optionalText(row.columnIndex("historyFileName"));
    r.fileId = row.optionalText(row.columnIndex("fileId"));
    r.index = row.int64(row.columnIndex("index"));
    r.count = row.int64(row.columnIndex("count"));
    r.time = row.text(row.columnIndex("time"));
    r.type = row.int64(row.columnIndex("type"));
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
    if (!s.run())
        return SqlStatus::failure(s.error());
    id = db.lastInsertRowId();
    return sqlOk();
}
