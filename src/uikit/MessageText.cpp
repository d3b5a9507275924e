#include "uikit/MessageText.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>

namespace MessageText {

QString plain(const QString &text) {
    static const QRegularExpression tag(QStringLiteral("<\\s*/?\\s*[A-Za-z!][^<>]*>"));
    static const QRegularExpression lineBreak(QStringLiteral("<\\s*br\\s*/?\\s*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(lineBreak, QStringLiteral("\n"));
    out.remove(tag);
    return out.trimmed();
}

namespace {

// The lines of text at width, each as [start, length) of text.
QList<std::pair<int, int>> breakLines(const QString &text, const QFont &font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<std::pair<int, int>> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return lines;
}

int lineCount(const QString &text, const QFont &font, int width) {
    return int(breakLines(text, font, width).size());
}

} // namespace

Fitted fit(const QString &text, const QFont &font, int maxWidth, int maxLines) {
    Fitted out;
    const QFontMetrics fm(font);
    // Paragraphs keep their breaks; runs of spaces and tabs shrink to one.
    QString flat = text;
    flat.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
    flat.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (flat.isEmpty() || maxWidth <= 0 || maxLines <= 0)
        return out;

    int width = maxWidth;
    const int count = lineCount(flat, font, width);
    if (count > 1 && count <= maxLines) {
        // The narrowest width that keeps the same number of lines.
        int low = 1;
        int high = maxWidth;
        while (low < high) {
            const int mid = (low + high) / 2;
            if (lineCount(flat, font, mid) <= count)
                high = mid;
            else
                low = mid + 1;
        }
        width = high;
    }

    const QList<std::pair<int, int>> spans = breakLines(flat, font, width);
    QStringList lines;
    for (int i = 0; i < spans.size() && i < maxLines; ++i) {
        QString line = flat.mid(spans.at(i).first, spans.at(i).second);
        while (!line.isEmpty() && (line.back() == QChar::LineSeparator || line.back().isSpace()))
            line.chop(1);
        lines.append(line);
    }
    if (spans.size() > maxLines) {
        // The last line shown takes what is left and ends in "…" where it is cut.
        const QString rest =
            flat.mid(spans.at(maxLines - 1).first).replace(QChar::LineSeparator, QLatin1Char(' '));
        lines.last() = fm.elidedText(rest, Qt::ElideRight, width);
    }
    out.text = lines.join(QLatin1Char('\n'));
    out.lines = int(lines.size());
    // Measured as a label draws it: a line of Chinese in the fallback font stands taller than
    // the font's own line spacing.
    const QSize used = fm.boundingRect(QRect(0, 0, maxWidth, 1 << 20), Qt::AlignLeft, out.text).size();
    out.size = QSize(std::min(used.width(), maxWidth), used.height());
    return out;
}

} // namespace MessageText
