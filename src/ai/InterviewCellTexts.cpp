/*
 * Builds each rich text from the inside out: escaped() turns plain text into HTML, numbered() puts
 * a coloured label before it, and styled() wraps the result in a span with the font size.
 */
#include "ai/InterviewCellTexts.h"

namespace {
QString escaped(const QString &text) {
    QString out = text.toHtmlEscaped();
    // Comes after the escaping, which would otherwise turn the <br> into visible text.
    out.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return out;
}

QString styled(const QString &inner, int fontSize) {
    // The text goes in last, so a "%1" inside it is not filled in.
    return QStringLiteral("<span style=\"font-size:%1px; white-space:pre-wrap;\">%2</span>")
        .arg(fontSize)
        .arg(inner);
}
} // namespace

namespace InterviewCellTexts {

QString numbered(const QString &label, const QString &text, int fontSize) {
    return styled(QStringLiteral("<span style=\"color:%1;\">%2</span>%3")
                      .arg(kAccent.name(), escaped(label), escaped(text)),
                  fontSize);
}

QString questionText(const VQTranslationHistoryDetailsModel &row) {
    return numbered(QString::number(row.index) + QLatin1Char(':'), row.sourceText, int(row.font));
}

QString translationText(const VQTranslationHistoryDetailsModel &row) {
    return styled(escaped(row.resultText), int(row.font));
}

// rowPosition counts from 0: position 2 gives "3:".
QString answerText(int rowPosition, const QString &text, int fontSize) {
    return numbered(QString::number(rowPosition + 1) + QLatin1Char(':'), text, fontSize);
}

} // namespace InterviewCellTexts
