#pragma once

#include <QString>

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

    static AIChatMessageRecord fromRow(const SqliteStatement &row);
    // Inserts the record as a new row and sets id to the new row id.
    SqlStatus insert(SqliteConnection &db);
};
