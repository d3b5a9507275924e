#pragma once

#include <QColor>
#include <QString>

#include "history/VQTranslationHistoryDetailsModel.h"

// The styled texts of the interview's rows (rich text for QLabel): the row number and its colon
// in the accent colour, then the text, all in the system font of the row's size. Every text is
// escaped: nothing a speaker or the service says is read as markup.
namespace InterviewCellTexts {

inline const QColor kAccent{25, 207, 174}; // #19CFAE

// The row number (e.g. "3:") followed by text.
QString numbered(const QString &label, const QString &text, int fontSize);
QString questionText(const VQTranslationHistoryDetailsModel &row);
QString translationText(const VQTranslationHistoryDetailsModel &row);
QString answerText(int rowPosition, const QString &text, int fontSize);

} // namespace InterviewCellTexts
