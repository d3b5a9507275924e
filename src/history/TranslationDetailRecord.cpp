/*
 * Maps rows of the table to records and back. A reader calls columns() once for a query and passes
 * the result to fromRow() for the rows; insert() goes the other way and fills in the record's id.
 */
#include "history/TranslationDetailRecord.h"

namespace {

// Used as indexes into both kColumnNames and Columns, so the order here must match the name array:
// kTimeStr is 3, and entry 3 is "timeStr".
enum Column {
    kId,
    kHistoryId,
    kTime,
    kTimeStr,
    kSourceText,
    kResultText,
    kSourceColor,
    kResultColor,
    kStreamID,
    kAiResultText
};
const std::array<const char *, 10> kColumnNames{"id",         "historyId",   "time",        "timeStr",
                                                "sourceText", "resultText",  "sourceColor", "resultColor",
                                                "streamID",   "aiResultText"};

} // namespace

TranslationDetailRecord::Columns TranslationDetailRecord::columns(const SqliteStatement &query) {
    return query.columnIndexes(kColumnNames);
}

TranslationDetailRecord TranslationDetailRecord::fromRow(const SqliteStatement &row, const Columns &columns) {
    // The tag constructor leaves time empty; the default one would format the current time for
    // each row, just to have it overwritten below.
    TranslationDetailRecord r{FromRow{}};
    r.id = row.optionalInt64(columns[kId]);
    r.historyId = row.int64(columns[kHistoryId]);
    r.time = row.text(columns[kTime]);
    r.timeStr = row.real(columns[kTimeStr]);
    r.sourceText = row.text(columns[kSourceText]);
    r.resultText = row.text(columns[kResultText]);
    r.sourceColor = row.text(columns[kSourceColor]);
    r.resultColor = row.text(columns[kResultColor]);
    r.streamID = row.int64(columns[kStreamID]);
    r.aiResultText = row.text(columns[kAiResultText]);
    return r;
}

SqlStatus TranslationDetailRecord::insert(SqliteConnection &db) {
    // The id is left out so that the database assigns it.
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO translation_details (historyId, time, timeStr, sourceText, resultText, sourceColor, "
        "resultColor, streamID, aiResultText) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // SQLite counts parameters from 1, unlike result columns, which count from 0. The numbers
    // follow the column list of the statement, so a new column means changing both.
    s.bind(1, historyId).bind(2, time).bind(3, timeStr).bind(4, sourceText).bind(5, resultText);
    s.bind(6, sourceColor).bind(7, resultColor).bind(8, streamID).bind(9, aiResultText);
    return db.insert(s, id);
}
