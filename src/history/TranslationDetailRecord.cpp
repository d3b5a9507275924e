#include "history/TranslationDetailRecord.h"

TranslationDetailRecord TranslationDetailRecord::fromRow(const SqliteStatement &row) {
    TranslationDetailRecord r{FromRow{}};
    r.id = row.optionalInt64(row.columnIndex("id"));
    r.historyId = row.int64(row.columnIndex("historyId"));
    r.time = row.text(row.columnIndex("time"));
    r.timeStr = row.real(row.columnIndex("timeStr"));
    r.sourceText = row.text(row.columnIndex("sourceText"));
    r.resultText = row.text(row.columnIndex("resultText"));
    r.sourceColor = row.text(row.columnIndex("sourceColor"));
    r.resultColor = row.text(row.columnIndex("resultColor"));
    r.streamID = row.int64(row.columnIndex("streamID"));
    r.aiResultText = row.text(row.columnIndex("aiResultText"));
    return r;
}

SqlStatus TranslationDetailRecord::insert(SqliteConnection &db) {
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO translation_details (historyId, time, timeStr, sourceText, resultText, sourceColor, "
        "resultColor, streamID, aiResultText) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    s.bind(1, historyId).bind(2, time).bind(3, timeStr).bind(4, sourceText).bind(5, resultText);
    s.bind(6, sourceColor).bind(7, resultColor).bind(8, streamID).bind(9, aiResultText);
    if (!s.run())
        return SqlStatus::failure(s.error());
    id = db.lastInsertRowId();
    return sqlOk();
}
