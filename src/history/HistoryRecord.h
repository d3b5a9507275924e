#pragma once

#include <QString>

#include <array>
#include <optional>

#include "history/SqliteConnection.h"

// One saved session of the database (table "historys"), written by the meeting window and
// the AI interview. Field names are the column names.
struct HistoryRecord {
    std::optional<qint64> id; // absent until inserted
    QString title;
    double timeStr = 0; // seconds since 1970 when stored
    QString fileName;   // base name of the session's recording
    std::optional<qint64> billType;
    std::optional<QString> sourceLanguage;
    std::optional<QString> resultLanguage;
    std::optional<QString> historyFileName;
    std::optional<QString> fileId;
    qint64 index = 0;
    qint64 count = 0;
    QString time; // "yyyy-MM-dd HH:mm:ss"
    qint64 type = 0;

    bool operator==(const HistoryRecord &) const = default;

    // Positions of the record's columns in a query's rows (-1 for a column it lacks), looked up
    // once per query; fromRow(row, columns) then reads every row by position.
    using Columns = std::array<int, 13>;
    static Columns columns(const SqliteStatement &query);
    static HistoryRecord fromRow(const SqliteStatement &row, const Columns &columns);
    static HistoryRecord fromRow(const SqliteStatement &row) { return fromRow(row, columns(row)); }
    // Inserts the record as a new row (whatever id it carries) and sets id to the new row id.
    SqlStatus insert(SqliteConnection &db);
};

// Moved bytewise when a list of records grows.
Q_DECLARE_TYPEINFO(HistoryRecord, Q_RELOCATABLE_TYPE);
