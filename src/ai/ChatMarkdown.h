#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The chat service answers in Markdown; this turns it into the HTML the chat page shows, with
// md4c as the parser. The HTML is built here from a fixed set of elements (paragraphs,
// headings, lists, quotes, code, tables, emphasis, links), so nothing of the answer becomes
// markup of its own: raw HTML in the answer stays text, and no attribute comes from the answer
// except a link's address, which is kept only when it is an http or https address and is
// written as data-href (the page hands it to the application, which opens it in the browser).
// Pictures are never loaded: a picture becomes a link to its address with its description.
class ChatMarkdown {
public:
    static QString toHtml(const QString &markdown);
    static QByteArray toHtml(QByteArrayView utf8);

    // Where the top-level blocks of utf8 start: the byte offset of the start of the line that
    // holds each block's first text (blocks without text are left out), in order.
    static QList<qsizetype> blockStarts(QByteArrayView utf8);
};
