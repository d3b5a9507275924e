#pragma once

#include <QString>

#include <array>
#include <optional>

#include "history/SqliteConnection.h"

// One turn of the AI chat (table "ai_chat_messages").
struct AIChatMessageRecord {
    std::optional<qint64> id; // absent until inserted
    qint64 sessionId = 0;     // the chat session number given by the AI service
    qint64 type = 0;          // the chat page stores 1 for every turn it sends
    QString userMessage;
    QString responseText; // the answer so far
    bool isFinished = false;
    double timeStr = 0; // seconds since 1970 when stored

    bool operator==(const AIChatMessageRecord &) const = default;

    // Positions of the record's columns in a query's rows (-1 for a column it lacks), looked up
    // once per query; fromRow(row, columns) then reads every row by position.
    using Columns = std::array<int, 7>;
    static Columns columns(const SqliteStatement &query);
    static AIChatMessageRecord fromRow(const SqliteStatement &row, const Columns &columns);
    static AIChatMessageRecord fromRow(const SqliteStatement &row) { return fromRow(row, columns(row)); }
    // Inserts the record as a new row and sets id to the new row id.
    SqlStatus insert(SqliteConnection &db);
};

// Moved bytewise when a list of records grows.
Q_DECLARE_TYPEINFO(AIChatMessageRecord, Q_RELOCATABLE_TYPE);
