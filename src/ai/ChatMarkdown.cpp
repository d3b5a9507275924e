/*
 * Turns Markdown into HTML by letting md4c parse the text and call back for each block, span and
 * piece of text; HtmlWriter appends tags and escaped text to one buffer in the order of the calls.
 * Links and pictures become anchors only when openableAddress() accepts their address; otherwise
 * just their text remains. blockStarts() parses with the same flags, so it sees the same blocks,
 * but collects only byte offsets. Each call has its own writer or collector, and only the compiled
 * patterns are kept between calls.
 */
#include "ai/ChatMarkdown.h"

#include <QRegularExpression>
#include <QUrl>

#include <md4c.h>

#include "platform/web/WebShell.h"

namespace {

// Raw HTML stays text; tables and strikethrough as the service writes them; bare web
// addresses become links.
constexpr unsigned kFlags =
    MD_FLAG_NOHTML | MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_PERMISSIVEURLAUTOLINKS;

// Copies runs of plain bytes whole and puts an entity in place of each special one. For "a<b" it
// appends "a", then "&lt;", then "b" after the loop. The five characters are ASCII, so the bytes
// of a longer UTF-8 character never match. Both quotes are covered, so the result also fits inside
// an attribute.
void appendEscaped(QByteArray &out, const char *text, qsizetype size) {
    qsizetype plain = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char *entity = nullptr;
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&#39;";
            break;
        default:
            // Continues the for loop, not the switch, so the lines below run only for a character
            // that has an entity.
            continue;
        }
        out.append(text + plain, i - plain);
        out.append(entity);
        plain = i + 1;
    }
    out.append(text + plain, size - plain);
}

// A character reference as md4c hands it over, checked again before it goes out unescaped.
bool isCharacterReference(QByteArrayView text) {
    // Allows up to 7 decimal or 6 hexadecimal digits, or a name of 2 to 48 letters and digits
    // starting with a letter. "&copy;" passes; "&a b;" does not and is escaped by the caller.
    static const QRegularExpression re(
        QStringLiteral("^&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z][A-Za-z0-9]{1,47});$"));
    return re.match(QString::fromLatin1(text)).hasMatch();
}

// The address of a link or picture when it may be opened: plain text (no character references)
// that is an http or https address; empty otherwise.
QByteArray openableAddress(const MD_ATTRIBUTE &attribute) {
    // md4c ends the offsets with one equal to size, which stops the loop. An address written with
    // "&amp;" is split into normal, entity and normal pieces and is refused; a bare "&" stays
    // normal text and passes.
    for (qsizetype i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        if (attribute.substr_types[i] != MD_TEXT_NORMAL)
            return {};
    }
    // Strict parsing makes a malformed address invalid instead of repairing it into a different
    // one.
    const QUrl url(QString::fromUtf8(attribute.text, attribute.size).trimmed(), QUrl::StrictMode);
    if (!WebShell::isExternallyOpenable(url))
        return {};
    return url.toEncoded();
}

// md4c calls plain C functions, so the static members cast the user pointer back to the writer and
// forward to the method of the same name. Each returns 0, since any other value would end the
// parse early.
class HtmlWriter {
public:
    QByteArray html;

    static int enterBlock(MD_BLOCKTYPE type, void *detail, void *self) {
        static_cast<HtmlWriter *>(self)->enterBlock(type, detail);
        return 0;
    }
    static int leaveBlock(MD_BLOCKTYPE type, void *detail, void *self) {
        static_cast<HtmlWriter *>(self)->leaveBlock(type, detail);
        return 0;
    }
    static int enterSpan(MD_SPANTYPE type, void *detail, void *self) {
        static_cast<HtmlWriter *>(self)->enterSpan(type, detail);
        return 0;
    }
    static int leaveSpan(MD_SPANTYPE type, void *, void *self) {
        static_cast<HtmlWriter *>(self)->leaveSpan(type);
        return 0;
    }
    static int text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size, void *self) {
        static_cast<HtmlWriter *>(self)->text(type, text, size);
        return 0;
    }

private:
    void enterBlock(MD_BLOCKTYPE type, void *detail) {
        switch (type) {
        case MD_BLOCK_DOC:
            break;
        case MD_BLOCK_QUOTE:
            html.append("<blockquote>");
            break;
        case MD_BLOCK_UL:
            html.append("<ul>");
            break;
        case MD_BLOCK_OL: {
            // The first number is kept: a list that begins at 3 becomes <ol start="3">, while one
            // that begins at 1 needs no attribute.
            const unsigned start = static_cast<MD_BLOCK_OL_DETAIL *>(detail)->start;
            if (start == 1)
                html.append("<ol>");
            else
                html.append("<ol start=\"" + QByteArray::number(start) + "\">");
            break;
        }
        case MD_BLOCK_LI:
            html.append("<li>");
            break;
        case MD_BLOCK_HR:
            html.append("<hr>");
            break;
        case MD_BLOCK_H:
            html.append("<h" + QByteArray::number(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level) + ">");
            break;
        case MD_BLOCK_CODE:
            // The language named on a fence is not written out.
            html.append("<pre><code>");
            break;
        // Raw HTML is switched off in kFlags; the case keeps the switch complete and would give an
        // ordinary paragraph, its text escaped like any other.
        case MD_BLOCK_HTML:
            html.append("<p>");
            break;
        case MD_BLOCK_P:
            html.append("<p>");
            break;
        case MD_BLOCK_TABLE:
            html.append("<table>");
            break;
        case MD_BLOCK_THEAD:
            html.append("<thead>");
            break;
        case MD_BLOCK_TBODY:
            html.append("<tbody>");
            break;
        case MD_BLOCK_TR:
            html.append("<tr>");
            break;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            html.append(type == MD_BLOCK_TH ? "<th" : "<td");
            // Header and data cells share one detail type. The attribute brings its own leading
            // space, so the parts join to <td align="left"> or, without an alignment, to <td>.
            html.append(alignment(static_cast<MD_BLOCK_TD_DETAIL *>(detail)->align));
            html.append(">");
            break;
        }
    }

    void leaveBlock(MD_BLOCKTYPE type, void *detail) {
        switch (type) {
        case MD_BLOCK_DOC:
        // Neither has an end tag to write: the document has no tag at all, and <hr> has no
        // content.
        case MD_BLOCK_HR:
            break;
        case MD_BLOCK_QUOTE:
            html.append("</blockquote>");
            break;
        case MD_BLOCK_UL:
            html.append("</ul>");
            break;
        case MD_BLOCK_OL:
            html.append("</ol>");
            break;
        case MD_BLOCK_LI:
            html.append("</li>");
            break;
        case MD_BLOCK_H:
            html.append("</h" + QByteArray::number(static_cast<MD_BLOCK_H_DETAIL *>(detail)->level) + ">");
            break;
        case MD_BLOCK_CODE:
            html.append("</code></pre>");
            break;
        case MD_BLOCK_HTML:
        case MD_BLOCK_P:
            html.append("</p>");
            break;
        case MD_BLOCK_TABLE:
            html.append("</table>");
            break;
        case MD_BLOCK_THEAD:
            html.append("</thead>");
            break;
        case MD_BLOCK_TBODY:
            html.append("</tbody>");
            break;
        case MD_BLOCK_TR:
            html.append("</tr>");
            break;
        case MD_BLOCK_TH:
            html.append("</th>");
            break;
        case MD_BLOCK_TD:
            html.append("</td>");
            break;
        }
    }

    static const char *alignment(MD_ALIGN align) {
        switch (align) {
        case MD_ALIGN_LEFT:
            return " align=\"left\"";
        case MD_ALIGN_CENTER:
            return " align=\"center\"";
        case MD_ALIGN_RIGHT:
            return " align=\"right\"";
        case MD_ALIGN_DEFAULT:
            break;
        }
        return "";
    }

    void openLink(const MD_ATTRIBUTE &address) {
        // A picture inside a link leads where the link does.
        const QByteArray href = m_links.contains(true) ? QByteArray() : openableAddress(address);
        // Refused links are noted too, as false, so that closeLink() takes off exactly one entry
        // for each link or picture opened.
        m_links.append(!href.isEmpty());
        if (href.isEmpty())
            return;
        m_linkSource = QByteArray(address.text, address.size);
        // An anchor without href does not navigate by itself; the address is only carried as data.
        html.append("<a data-href=\"");
        // Points just behind the opening quote, so cutBareAddress() can cut back to here and write
        // a shorter address.
        m_hrefAt = html.size();
        appendEscaped(html, href.constData(), href.size());
        html.append("\">");
        m_linkTextAt = html.size();
    }

    void closeLink() {
        // The closing tag is written only for an entry that still has an open anchor; refused and
        // already cut links just lose their entry.
        if (!m_links.isEmpty() && m_links.takeLast())
            html.append("</a>");
        m_hrefAt = -1;
    }

    // A bare address in Chinese text ends before the sentence's punctuation ("见 https://a.b/c。"):
    // the link and its address stop there, the rest is text.
    bool cutBareAddress(const MD_CHAR *text, MD_SIZE size) {
        // Applies only when the first text in an open link is the very address as written, which
        // is how a bare address arrives. A picture never matches, because its label has already
        // been written after the tag.
        if (m_hrefAt < 0 || html.size() != m_linkTextAt || QByteArrayView(text, size) != m_linkSource)
            return false;
        // The cut is made on characters, not bytes, so it cannot split a multi-byte one.
        const QString whole = QString::fromUtf8(text, size);
        static const QRegularExpression punctuation(QStringLiteral("[，。！？；：、）】》」』“”‘’]"));
        const qsizetype at = whole.indexOf(punctuation);
        if (at <= 0)
            return false;
        // The shortened address is a new one, so it has to pass the same test again.
        const QUrl url(whole.left(at), QUrl::StrictMode);
        if (!WebShell::isExternallyOpenable(url))
            return false;
        html.truncate(m_hrefAt);
        const QByteArray href = url.toEncoded();
        appendEscaped(html, href.constData(), href.size());
        html.append("\">");
        const QByteArray inside = whole.left(at).toUtf8();
        appendEscaped(html, inside.constData(), inside.size());
        html.append("</a>");
        const QByteArray after = whole.mid(at).toUtf8();
        appendEscaped(html, after.constData(), after.size());
        // The closing tag is already written. The entry stays in the list as false, because
        // leaveSpan() will still take one off when md4c ends the link.
        m_links.last() = false;
        m_hrefAt = -1;
        return true;
    }

    void enterSpan(MD_SPANTYPE type, void *detail) {
        // Inside a picture no tags are written, so emphasis or links in the description leave only
        // their words. Nested pictures are counted so that the right end is recognised.
        if (m_pictureDepth > 0) {
            // A picture's description is its text alone.
            if (type == MD_SPAN_IMG)
                ++m_pictureDepth;
            return;
        }
        switch (type) {
        case MD_SPAN_EM:
            html.append("<em>");
            break;
        case MD_SPAN_STRONG:
            html.append("<strong>");
            break;
        case MD_SPAN_A:
            openLink(static_cast<MD_SPAN_A_DETAIL *>(detail)->href);
            break;
        case MD_SPAN_IMG:
            // A picture is shown as a link to it, never loaded in the page.
            m_pictureDepth = 1;
            m_pictureHasText = false;
            openLink(static_cast<MD_SPAN_IMG_DETAIL *>(detail)->src);
            // The label is finished in two other places: text() adds a colon before the first text
            // and leaveSpan() the bracket. The description "cat" gives [图片：cat], an empty one
            // [图片].
            html.append("[图片");
            break;
        case MD_SPAN_CODE:
            html.append("<code>");
            break;
        case MD_SPAN_DEL:
            html.append("<del>");
            break;
        // None of these is switched on in kFlags; should one come, its text still goes through
        // without a tag.
        case MD_SPAN_LATEXMATH:
        case MD_SPAN_LATEXMATH_DISPLAY:
        case MD_SPAN_WIKILINK:
        case MD_SPAN_U:
            break;
        }
    }

    void leaveSpan(MD_SPANTYPE type) {
        if (m_pictureDepth > 0) {
            // The count goes down only at the end of a picture, since the left side is tested
            // first. With a picture inside a picture it goes from 2 to 1 and returns, and only the
            // outer end reaches the bracket.
            if (type != MD_SPAN_IMG || --m_pictureDepth > 0)
                return;
            html.append("]");
            closeLink();
            return;
        }
        switch (type) {
        case MD_SPAN_EM:
            html.append("</em>");
            break;
        case MD_SPAN_STRONG:
            html.append("</strong>");
            break;
        case MD_SPAN_A:
            closeLink();
            break;
        case MD_SPAN_CODE:
            html.append("</code>");
            break;
        case MD_SPAN_DEL:
            html.append("</del>");
            break;
        // Not reached for a picture, because the count is above 0 until its end has been handled
        // above.
        case MD_SPAN_IMG:
        case MD_SPAN_LATEXMATH:
        case MD_SPAN_LATEXMATH_DISPLAY:
        case MD_SPAN_WIKILINK:
        case MD_SPAN_U:
            break;
        }
    }

    void text(MD_TEXTTYPE type, const MD_CHAR *text, MD_SIZE size) {
        // Line breaks do not count as text, so a description made only of breaks gets no colon.
        if (m_pictureDepth > 0 && !m_pictureHasText && type != MD_TEXT_BR && type != MD_TEXT_SOFTBR) {
            html.append("：");
            m_pictureHasText = true;
        }
        switch (type) {
        case MD_TEXT_NULLCHAR:
            // The UTF-8 bytes of U+FFFD, which stands in for a null character.
            html.append("\xEF\xBF\xBD");
            break;
        case MD_TEXT_BR:
        case MD_TEXT_SOFTBR:
            // Answers break their lines where they mean to.
            html.append(m_pictureDepth > 0 ? " " : "<br>");
            break;
        case MD_TEXT_ENTITY:
            // A well-formed reference goes out as it is, for the HTML reader to resolve; escaping
            // it would show its spelling instead of the character.
            if (isCharacterReference(QByteArrayView(text, size)))
                html.append(text, size);
            else
                appendEscaped(html, text, size);
            break;
        case MD_TEXT_NORMAL:
            if (!cutBareAddress(text, size))
                appendEscaped(html, text, size);
            break;
        // Markup written in these is shown, not obeyed: "<b>" goes out as "&lt;b&gt;".
        case MD_TEXT_CODE:
        case MD_TEXT_HTML:
        case MD_TEXT_LATEXMATH:
            appendEscaped(html, text, size);
            break;
        }
    }

    QList<bool> m_links;         // per open link or picture: whether an <a> is open for it
    QByteArray m_linkSource;     // the address of the last link opened, as written
    qsizetype m_hrefAt = -1;     // where its address starts in html, while nothing follows it
    qsizetype m_linkTextAt = -1; // where its text starts in html
    // Number of pictures currently open inside one another; 0 outside pictures.
    int m_pictureDepth = 0;
    bool m_pictureHasText = false;
};

// Records where each top-level block's first text lies in the document.
class BlockStarts {
public:
    // Keeps only a view, so the text must outlive the parse. noteText() compares md4c's pointers
    // with it, so it must be the same buffer that is parsed.
    BlockStarts(QByteArrayView doc)
        : m_doc(doc) {}
    QList<qsizetype> starts;

    static int enterBlock(MD_BLOCKTYPE, void *, void *self) {
        auto *s = static_cast<BlockStarts *>(self);
        // The document itself is depth 1 and its direct children are depth 2. Deeper blocks do not
        // reset the flag, so a list with many items gives one start.
        if (++s->m_depth == 2)
            s->m_blockHasText = false;
        return 0;
    }
    static int leaveBlock(MD_BLOCKTYPE, void *, void *self) {
        --static_cast<BlockStarts *>(self)->m_depth;
        return 0;
    }
    static int span(MD_SPANTYPE, void *, void *) { return 0; }
    static int text(MD_TEXTTYPE, const MD_CHAR *text, MD_SIZE, void *self) {
        static_cast<BlockStarts *>(self)->noteText(text);
        return 0;
    }

private:
    void noteText(const char *text) {
        // Only the first text of a top-level block counts. A block without text, such as a rule,
        // adds nothing, so there can be fewer starts than blocks.
        if (m_blockHasText || m_depth < 2)
            return;
        // Line breaks and replacement characters may come from outside the document.
        if (text < m_doc.data() || text >= m_doc.data() + m_doc.size())
            return;
        m_blockHasText = true;
        qsizetype at = text - m_doc.data();
        // Goes back to the start of the line, so markers before the text are included. In
        // "intro\n\n# Title" the text begins at 9 and the recorded start is 7. For a fenced block
        // this is its first line of code, not the fence.
        while (at > 0 && m_doc[at - 1] != '\n')
            --at;
        starts.append(at);
    }

    QByteArrayView m_doc;
    int m_depth = 0;
    // True until the first top-level block begins, so nothing is recorded before then.
    bool m_blockHasText = true;
};

} // namespace

QByteArray ChatMarkdown::toHtml(QByteArrayView utf8) {
    HtmlWriter writer;
    // Room for the text, a quarter more for tags and 64 bytes: 1000 bytes reserve 1314. It only
    // saves reallocations; the buffer still grows when needed.
    writer.html.reserve(utf8.size() + utf8.size() / 4 + 64);
    // The braces zero the fields not set below, among them the ABI version, which md4c requires to
    // be 0, and the optional debug callback.
    MD_PARSER parser{};
    parser.flags = kFlags;
    parser.enter_block = &HtmlWriter::enterBlock;
    parser.leave_block = &HtmlWriter::leaveBlock;
    parser.enter_span = &HtmlWriter::enterSpan;
    parser.leave_span = &HtmlWriter::leaveSpan;
    parser.text = &HtmlWriter::text;
    md_parse(utf8.data(), MD_SIZE(utf8.size()), &parser, &writer);
    return writer.html;
}

QString ChatMarkdown::toHtml(const QString &markdown) {
    // The temporary UTF-8 bytes live until the end of the whole expression, so the view stays
    // valid during the parse.
    return QString::fromUtf8(toHtml(QByteArrayView(markdown.toUtf8())));
}

// The offsets count UTF-8 bytes, not QString positions: a Chinese character takes 3 bytes but one
// QChar. They come in document order.
QList<qsizetype> ChatMarkdown::blockStarts(QByteArrayView utf8) {
    BlockStarts starts(utf8);
    MD_PARSER parser{};
    parser.flags = kFlags;
    parser.enter_block = &BlockStarts::enterBlock;
    parser.leave_block = &BlockStarts::leaveBlock;
    parser.enter_span = &BlockStarts::span;
    parser.leave_span = &BlockStarts::span;
    parser.text = &BlockStarts::text;
    md_parse(utf8.data(), MD_SIZE(utf8.size()), &parser, &starts);
    return starts.starts;
}
