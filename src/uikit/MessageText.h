#pragma once

#include <QFont>
#include <QSize>
#include <QString>

// Messages the application shows in toasts and tips, some of them written by a server: shown
// as plain text, broken into balanced lines and cut to a few lines.
namespace MessageText {

// The message as plain text: markup tags a server left in ("<b>", "<br/>") are dropped, so
// they are neither drawn as formatting nor shown as tags; a "<" that opens no tag stays.
QString plain(const QString &text);

struct Fitted {
    QString text; // the lines, joined by '\n'; the last one ends in "…" when the text was cut
    QSize size;   // what the lines take in the font
    int lines = 0;
};

// text (plain) in lines at most maxWidth wide, at most maxLines of them. Lines are balanced: a
// text of two lines is broken near its middle, not after all that fits on the first.
Fitted fit(const QString &text, const QFont &font, int maxWidth, int maxLines);

} // namespace MessageText
