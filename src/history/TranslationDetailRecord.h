#pragma once

#include <QString>

#include <array>
#include <optional>

#include "history/CurrentTimeString.h"
#include "history/SqliteConnection.h"

// One recognised line of a database session (table "translation_details"): the text, its
// translation and, for interviews, the AI answer of the question it belongs to.
struct TranslationDetailRecord {
    TranslationDetailRecord() = default;

    std::optional<qint64> id; // absent until inserted
    qint64 historyId = 0;     // id of the session's "historys" row
    QString time = currentTimeString();
    double timeStr = 0; // seconds since 1970 when stored
    QString sourceText;
    QString resultText;
    QString sourceColor = QStringLiteral("#f9f9f9");
    QString resultColor = QStringLiteral("#f9f9f9");
    qint64 streamID = 0; // interview: the answer's stream; meeting: the speaking side
    QString aiResultText;

    bool operator==(const TranslationDetailRecord &) const = default;

    // Positions of the record's columns in a query's rows (-1 for a column it lacks), looked up
    // once per query; fromRow(row, columns) then reads every row by position.
    using Columns = std::array<int, 10>;
    static Columns columns(const SqliteStatement &query);
    static TranslationDetailRecord fromRow(const SqliteStatement &row, const Columns &columns);
    static TranslationDetailRecord fromRow(const SqliteStatement &row) { return fromRow(row, columns(row)); }

private:
    // A record about to be read from a row: no current time to format.
    struct FromRow {};
    explicit TranslationDetailRecord(FromRow)
        : time() {}

public:
    // Inserts the record as a new row and sets id to the new row id.
    SqlStatus insert(SqliteConnection &db);
};

// Moved bytewise when a list of records grows.
Q_DECLARE_TYPEINFO(TranslationDetailRecord, Q_RELOCATABLE_TYPE);
