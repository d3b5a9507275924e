/*
 * Merges a stream of partial and final results into rows. A new result is stamped with startIndex
 * through makeRow() and stored, and a final one raises the index for the row after it. isFirstData
 * steers applyTranslationResult() alone; the other result paths find their row by index through
 * upsertRow(). applyPolish() comes later and changes the translation of a row already stored.
 */
#include "live/LiveSubtitleRows.h"

void LiveSubtitleRows::reset() {
    dataArr.clear();
    startIndex = 0;
    isFirstData = true;
}

VQTranslationHistoryDetailsModel LiveSubtitleRows::makeRow(const QString &sourceText,
                                                           const QString &resultText) const {
    VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
    row.sourceText = sourceText;
    row.resultText = resultText;
    row.index = startIndex;
    return row;
}

VQTranslationHistoryDetailsModel LiveSubtitleRows::applyTranslationResult(const QString &sourceText,
                                                                          const QString &translation,
                                                                          bool isFinal) {
    const VQTranslationHistoryDetailsModel row = makeRow(sourceText, translation);
    // A partial, a final and a next result run as: append row 0, replace row 0 and raise the index
    // to 1, append row 1. The empty check guards last().
    if (isFirstData || dataArr.isEmpty()) {
        isFirstData = false;
        dataArr.append(row);
    } else {
        dataArr.last() = row;
    }
    if (isFinal) {
        isFirstData = true;
        ++startIndex;
    }
    return row;
}

void LiveSubtitleRows::upsertRow(const VQTranslationHistoryDetailsModel &row) {
    for (VQTranslationHistoryDetailsModel &existing : dataArr) {
        if (existing.index == row.index) {
            existing = row;
            return;
        }
    }
    dataArr.append(row);
}

VQTranslationHistoryDetailsModel
LiveSubtitleRows::applyTextTranslation(const QString &text, const QString &translated, bool isFinal) {
    const VQTranslationHistoryDetailsModel row = makeRow(text, translated);
    // The row already holds the old index, so raising it before the store does not move the row.
    if (isFinal)
        ++startIndex;
    upsertRow(row);
    return row;
}

VQTranslationHistoryDetailsModel LiveSubtitleRows::applyRecognized(const QString &sourceText) {
    QString translation;
    // After a final result for row 3 the index is 4, so the last row no longer matches and the new
    // text starts without the old translation.
    if (!dataArr.isEmpty() && dataArr.last().index == startIndex)
        translation = dataArr.last().resultText;
    const VQTranslationHistoryDetailsModel row = makeRow(sourceText, translation);
    upsertRow(row);
    return row;
}

VQTranslationHistoryDetailsModel LiveSubtitleRows::applyTranslated(const QString &sourceText,
                                                                   const QString &translation, bool isFinal) {
    const VQTranslationHistoryDetailsModel row = makeRow(sourceText, translation);
    upsertRow(row);
    if (isFinal)
        ++startIndex;
    return row;
}

bool LiveSubtitleRows::applyPolish(int index, const QString &originalText, const QString &polished) {
    for (VQTranslationHistoryDetailsModel &row : dataArr) {
        // The text must match too, so a polish of a wording that has since been replaced is
        // dropped.
        if (row.index == index && row.sourceText == originalText) {
            row.resultText = polished;
            return true;
        }
    }
    return false;
}
