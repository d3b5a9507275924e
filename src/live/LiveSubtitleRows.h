#pragma once

#include <QList>
#include <QString>

#include "history/VQTranslationHistoryDetailsModel.h"

// The rows of one live subtitle session and the two rules by which results become rows.
//
// Rule A (cloud speech translation): a result replaces the last row while it is open; a final
// result fixes it and the next result opens a new row.
// Rule B (high precision and on-device): every row is known by its index; a result replaces
// the row of the running index, or opens it, and a final result moves the index on.
// Widget-free; the page owns one and refreshes its table after every change.
class LiveSubtitleRows {
public:
    // The rows, oldest first.
    QList<VQTranslationHistoryDetailsModel> dataArr;
    // The index of the row being built: 0 at the start, one more after every final result.
    int startIndex = 0;
    // The next cloud result opens a new row.
    bool isFirstData = true;

    // A session starts: no rows, index 0, the next result opens a row.
    void reset();

    // A new row with the two texts and the running index.
    VQTranslationHistoryDetailsModel makeRow(const QString &sourceText, const QString &resultText) const;

    // Rule A; returns the row as stored.
    VQTranslationHistoryDetailsModel applyTranslationResult(const QString &sourceText,
                                                            const QString &translation, bool isFinal);
    // Rule B: replaces the first row with the same index, else appends.
    void upsertRow(const VQTranslationHistoryDetailsModel &row);

    // A reply of the text translation: the row takes the running index, a final one moves the
    // index on, and the row is stored by rule B. Returns the row.
    VQTranslationHistoryDetailsModel applyTextTranslation(const QString &text, const QString &translated,
                                                          bool isFinal);

    // On-device results. A recognised text shows at once beside the translation the open row
    // already has; a translation replaces both texts and, when final, moves the index on.
    VQTranslationHistoryDetailsModel applyRecognized(const QString &sourceText);
    VQTranslationHistoryDetailsModel applyTranslated(const QString &sourceText, const QString &translation,
                                                     bool isFinal);

    // An accepted polish: the first row with that index and that original text takes the
    // polished translation. False when no row matches.
    bool applyPolish(int index, const QString &originalText, const QString &polished);
};
