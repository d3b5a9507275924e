#include "history/TranslationDetailRecord.h"

TranslationDetailRecord TranslationDetailRecord::fromRow(const SqliteStatement &row) {
    TranslationDetailRecord r{FromRow{}};
    r.id = row.optionalInt64("id");
    r.historyId = row.int64("historyId");
    r.time = row.text("time");
    r.timeStr = row.real("timeStr");
    r.sourceText = row.text("sourceText");
    r.resultText = row.text("resultText");
    r.sourceColor = row.text("sourceColor");
    r.resultColor = row.text("resultColor");
    r.streamID = row.int64("streamID");
    r.aiResultText = row.text("aiResultText");
    return r;
}

SqlStatus TranslationDetailRecord::insert(SqliteConnection &db) {
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO translation_details (historyId, time, timeStr, sourceText, resultText, sourceColor, "
        "resultColor, streamID, aiResultText) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    s.bind(1, historyId).bind(2, time).bind(3, timeStr).bind(4, sourceText).bind(5, resultText);
    s.bind(6, sourceColor).bind(7, resultColor).bind(8, streamID).bind(9, aiResultText);
    return db.insert(s, id);
}
