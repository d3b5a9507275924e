/*
 * Checks the HTML made from Markdown answers, both in one go and while the answer is still
 * arriving. The table compares ChatMarkdown::toHtml with exact HTML, covering raw markup, link
 * addresses, images and the usual blocks. The streaming test then takes toHtml as its reference:
 * it gives a StreamedMarkdown ever longer beginnings of one mixed answer and compares settled plus
 * open HTML with the whole rendering at every length.
 */
#include <QTest>

#include "ai/ChatMarkdown.h"
#include "ai/StreamedMarkdown.h"
#include "support/TestRegistry.h"

// An answer with every kind of block the settling has to get right: lists that go on after a
// blank line, code with blank lines inside, a table, a quote, a heading underlined on its next
// line, text right after a list.
static const char kMixedAnswer[] = "# 标题\n\n"
                                   "第一段，**重点** 与 [链接](https://example.com/a)。\n第二行\n\n"
                                   "- 一\n- 二\n\n- 三，列表在空行后继续\n\n"
                                   "  缩进的续段\n\n"
                                   "1. 甲\n\n2. 乙\n"
                                   "紧跟的文字\n\n"
                                   "```\ncode\n\n\nmore code\n```\n\n"
                                   "| 列 | 值 |\n|---|---:|\n| a | 1 |\n\n"
                                   "> 引用\n> 第二行\n\n"
                                   "下划线标题\n---\n\n"
                                   "    缩进代码\n\n    仍是代码\n\n"
                                   "末段 https://example.org/x。\n";

class TestChatMarkdown : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Hostile Markdown: nothing becomes markup of its own, no script or handler reaches the page,
    // and only http(s) addresses become links (data-href, opened by the application).
    void hostileMarkdownIsSafe_data() {
        QTest::addColumn<QString>("markdown");
        QTest::addColumn<QString>("html");
        // Raw HTML is not dropped but escaped, so the reader sees it as typed inside a normal
        // paragraph.
        QTest::newRow("script tag") << "<script>alert(1)</script>"
                                    << "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>";
        QTest::newRow("script block") << "<script>\nalert(1)\n</script>"
                                      << "<p>&lt;script&gt;<br>alert(1)<br>&lt;/script&gt;</p>";
        QTest::newRow("image with onerror, raw") << "<img src=x onerror=alert(1)>"
                                                 << "<p>&lt;img src=x onerror=alert(1)&gt;</p>";
        QTest::newRow("raw link with handler") << "<a href=\"javascript:x()\" onclick=\"x()\">点</a>"
                                               << "<p>&lt;a href=&quot;javascript:x()&quot; "
                                                  "onclick=&quot;x()&quot;&gt;点&lt;/a&gt;</p>";
        // A link whose address is refused keeps its text and loses the anchor. The rows after it
        // reach the same result by other spellings of the address.
        QTest::newRow("javascript link") << "[点我](javascript:alert(1))"
                                         << "<p>点我</p>";
        QTest::newRow("javascript link, capitals") << "[a](JAVASCRIPT:alert(1))"
                                                   << "<p>a</p>";
        QTest::newRow("javascript link in brackets") << "[b](<javascript:alert(1)>)"
                                                     << "<p>b</p>";
        QTest::newRow("javascript autolink") << "<javascript:alert(1)>"
                                             << "<p>javascript:alert(1)</p>";
        // &#106; is the letter j, and Markdown decodes character references in addresses. The
        // scheme therefore has to be judged after decoding, not on the source text.
        QTest::newRow("javascript behind a character reference") << "[x](&#106;avascript:alert(1))"
                                                                 << "<p>x</p>";
        QTest::newRow("javascript reference link") << "[a][r]\n\n[r]: javascript:alert(1)"
                                                   << "<p>a</p>";
        QTest::newRow("data link") << "[数据](data:text/html;base64,PHNjcmlwdD4=)"
                                   << "<p>数据</p>";
        QTest::newRow("file link") << "[文件](file:///etc/passwd)"
                                   << "<p>文件</p>";
        // The scheme is https, yet the quote in the address is enough to lose the link.
        QTest::newRow("quote breaking out of the address") << "[s](https://e.com/\"onmouseover=\"alert(1))"
                                                           << "<p>s</p>";
        // A blank ends the address, so this is no Markdown image at all and stays text, with its
        // quotes escaped.
        QTest::newRow("image breaking out of its address")
            << "![x](https://e.com/p.png\" onerror=\"alert(1))"
            << "<p>![x](https://e.com/p.png&quot; onerror=&quot;alert(1))</p>";
        QTest::newRow("image becomes a link, never loads")
            << "![猫](https://example.com/cat.png)"
            << "<p><a data-href=\"https://example.com/cat.png\">[图片：猫]</a></p>";
        QTest::newRow("image of a javascript address") << "![图](javascript:alert(1))"
                                                       << "<p>[图片：图]</p>";
        // HTML allows no anchor inside an anchor, so the image gives only its label and the outer
        // address is kept.
        QTest::newRow("image in a link") << "[![图](https://e.com/i.png)](https://e.com/page)"
                                         << "<p><a data-href=\"https://e.com/page\">[图片：图]</a></p>";
        // The ampersand is escaped inside the attribute, and reading the attribute gives the plain
        // address back.
        QTest::newRow("web link keeps its address, not its title")
            << "[ok](https://example.com/a?b=1&c=2 \"<b>标题</b>\")"
            << "<p><a data-href=\"https://example.com/a?b=1&amp;c=2\">ok</a></p>";
        // References pass through as written: escaping their ampersand again would show the reader
        // &lt; instead of the sign.
        QTest::newRow("character references stay text") << "&lt;script&gt; &amp; &#x3C;b&#x3E;"
                                                        << "<p>&lt;script&gt; &amp; &#x3C;b&#x3E;</p>";
        QTest::newRow("code keeps markup as text")
            << "```html\n<script>x</script>\n```"
            << "<pre><code>&lt;script&gt;x&lt;/script&gt;\n</code></pre>";
        QTest::newRow("markup in a table cell")
            << "| a | <b>b</b> |\n|---|---:|\n| 1 | 2 |"
            << "<table><thead><tr><th>a</th><th align=\"right\">&lt;b&gt;b&lt;/b&gt;</th></tr></thead>"
               "<tbody><tr><td>1</td><td align=\"right\">2</td></tr></tbody></table>";
        // What the answers are written in.
        QTest::newRow("heading, emphasis") << "## 标题\n**粗体** 与 *斜体*"
                                           << "<h2>标题</h2><p><strong>粗体</strong> 与 <em>斜体</em></p>";
        QTest::newRow("line breaks kept") << "第一行\n第二行"
                                          << "<p>第一行<br>第二行</p>";
        QTest::newRow("bare address before Chinese punctuation")
            << "见 https://example.com/x。好"
            << "<p>见 <a data-href=\"https://example.com/x\">https://example.com/x</a>。好</p>";
        QTest::newRow("list then quote")
            << "1. a\n2. b\n\n> 引用"
            << "<ol><li>a</li><li>b</li></ol><blockquote><p>引用</p></blockquote>";
        // The start attribute appears because the list begins at 3; the list from 1 in the row
        // above has none.
        QTest::newRow("ordered list from 3") << "3. c\n4. d"
                                             << "<ol start=\"3\"><li>c</li><li>d</li></ol>";
    }
    void hostileMarkdownIsSafe() {
        QFETCH(QString, markdown);
        QFETCH(QString, html);
        // An exact string comparison: a changed attribute, or a line feed between blocks, fails
        // the rows concerned.
        QCOMPARE(ChatMarkdown::toHtml(markdown), html);
    }

    // Streamed at any cut, the settled blocks and the open end together render what the answer
    // so far renders as a whole, and the settled part only grows; at the end all of it settles.
    void streamedAnswerRendersAsAWhole() {
        // Lengths below count UTF-16 units. The text has no character that takes two of them, so
        // no cut splits a character.
        const QString answer = QString::fromUtf8(kMixedAnswer);
        StreamedMarkdown streamed;
        QString settled;
        qsizetype settledChars = 0;
        int settles = 0;
        for (qsizetype n = 1; n <= answer.size(); ++n) {
            const QString sofar = answer.left(n);
            // update takes the whole answer so far, not just the new part, and one object must see
            // all the steps in order. settledHtml holds what has newly settled and is appended;
            // openHtml replaces the previous one. An underlined heading shows why: its text
            // renders as a paragraph until the underline arrives, so it cannot settle before that.
            const StreamedMarkdown::Update u = streamed.update(sofar);
            settled += u.settledHtml;
            QVERIFY(streamed.settledChars() >= settledChars);
            settles += streamed.settledChars() > settledChars ? 1 : 0;
            settledChars = streamed.settledChars();
            QVERIFY2(settled + u.openHtml == ChatMarkdown::toHtml(sofar), qPrintable(QString::number(n)));
            // Settled and open characters together cover the text so far without gap or overlap.
            QCOMPARE(u.openChars, n - settledChars);
        }
        // The answer did settle on its way, block by block, not all at the end.
        QVERIFY(settles >= 8);
        // The text is the same as in the last step of the loop; true says that no more will
        // follow. What was still open then settles, so only that remainder is added to the HTML
        // gathered so far.
        const StreamedMarkdown::Update last = streamed.update(answer, true);
        QCOMPARE(settled + last.settledHtml, ChatMarkdown::toHtml(answer));
        QCOMPARE(last.openHtml, QString());
        QCOMPARE(last.openChars, 0);
    }
};

VELQO_TEST(TestChatMarkdown)
#include "TestChatMarkdown.moc"
