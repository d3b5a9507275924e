#pragma once

#include <QString>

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

    static TranslationDetailRecord fromRow(const SqliteStatement &row);

private:
    // A record about to be read from a row: no current time to format.
    struct FromRow {};
    explicit TranslationDetailRecord(FromRow)
        : time() {}

public:
    // Inserts the record as a new row and sets id to the new row id.
    SqlStatus insert(SqliteConnection &db);
};
