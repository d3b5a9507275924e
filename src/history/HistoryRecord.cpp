/*
 * Maps rows of the table "historys" to records and back. For reading, columns() finds each
 * column's position once and fromRow() picks the values by those positions; for writing, insert()
 * binds the fields by number in the order its SQL names them. A new column therefore has to be
 * added to the enum, the name list, the array sizes, fromRow() and insert() alike.
 */
#include "history/HistoryRecord.h"

namespace {

// Each value is an index into both kColumnNames and Columns, so the order here must equal the
// order of the names. A swap would compile and silently mix up fields.
enum Column {
    kId,
    kTitle,
    kTimeStr,
    kFileName,
    kBillType,
    kSourceLanguage,
    kResultLanguage,
    kHistoryFileName,
    kFileId,
    kIndex,
    kCount,
    kTime,
    kType
};
const std::array<const char *, 13> kColumnNames{
    "id",       "title",          "timeStr",        "fileName",
    "billType", "sourceLanguage", "resultLanguage", "historyFileName",
    "fileId",   "index",          "count",          "time",
    "type"};

} // namespace

HistoryRecord::Columns HistoryRecord::columns(const SqliteStatement &query) {
    return query.columnIndexes(kColumnNames);
}

// For a query selecting only title and id, columns[kTitle] is 0, columns[kId] is 1 and the others
// are -1.
HistoryRecord HistoryRecord::fromRow(const SqliteStatement &row, const Columns &columns) {
    HistoryRecord r;
    r.id = row.optionalInt64(columns[kId]);
    r.title = row.text(columns[kTitle]);
    r.timeStr = row.real(columns[kTimeStr]);
    r.fileName = row.text(columns[kFileName]);
    r.billType = row.optionalInt64(columns[kBillType]);
    r.sourceLanguage = row.optionalText(columns[kSourceLanguage]);
    r.resultLanguage = row.optionalText(columns[kResultLanguage]);
    r.historyFileName = row.optionalText(columns[kHistoryFileName]);
    r.fileId = row.optionalText(columns[kFileId]);
    r.index = row.int64(columns[kIndex]);
    r.count = row.int64(columns[kCount]);
    r.time = row.text(columns[kTime]);
    r.type = row.int64(columns[kType]);
    return r;
}

SqlStatus HistoryRecord::insert(SqliteConnection &db) {
    // "index" is quoted because it is an SQL keyword. The id is left out, so the database assigns
    // it.
    SqliteStatement s = db.prepare(QStringLiteral(
        "INSERT INTO historys (title, timeStr, fileName, billType, sourceLanguage, resultLanguage, "
        "historyFileName, fileId, \"index\", count, time, type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)"));
    // Parameters count from 1 and follow the column list above: title is 1, type is 12.
    s.bind(1, title).bind(2, timeStr).bind(3, fileName).bind(4, billType).bind(5, sourceLanguage);
    s.bind(6, resultLanguage).bind(7, historyFileName).bind(8, fileId).bind(9, index).bind(10, count);
    s.bind(11, time).bind(12, type);
    return db.insert(s, id);
}
