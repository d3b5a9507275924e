/*
 * Checks how streamed reply bytes become events, whatever the chunk boundaries. For the chat
 * stream, parse feeds the chunks to a fresh parser and then calls finish, describe turns the
 * events into short texts, and outcome joins the pieces where their boundaries may differ. Other
 * tests drive the parser directly to measure the bytes it holds and examines, and to see what it
 * does after it has stopped. The session number and the line-based interview parser are tested on
 * their own at the end.
 */
#include <QTest>

#include "ai/AIChatStreamParser.h"
#include "ai/AIStreamingClient.h"
#include "ai/InterviewStreamParser.h"
#include "support/TestRegistry.h"

namespace {

// Events as short texts: "piece:…", "session:…", "error:…", "object:…", "refused:…".
QStringList describe(const QList<AIChatStreamParser::Event> &events) {
    QStringList out;
    for (const auto &e : events) {
        // The prefix lets one list comparison check kind, text and order together. A kind without
        // a case here would leave no entry, so a new kind needs its own line.
        switch (e.kind) {
        case AIChatStreamParser::Event::Kind::piece:
            out << QStringLiteral("piece:") + e.text;
            break;
        case AIChatStreamParser::Event::Kind::sessionLine:
            out << QStringLiteral("session:") + e.text;
            break;
        case AIChatStreamParser::Event::Kind::errorLine:
            out << QStringLiteral("error:") + e.text;
            break;
        case AIChatStreamParser::Event::Kind::errorObject:
            out << QStringLiteral("object:") + e.text;
            break;
        case AIChatStreamParser::Event::Kind::refusal:
            out << QStringLiteral("refused:") + e.text;
            break;
        }
    }
    return out;
}

QStringList parse(const QList<QByteArray> &chunks) {
    AIChatStreamParser p;
    QStringList out;
    for (const QByteArray &c : chunks)
        out << describe(p.feed(c));
    // Part of every run: the last piece has no marker after it to close it, and an unfinished
    // control line or object is settled here.
    out << describe(p.finish());
    return out;
}

// The answer text and the control events, whatever the pieces' boundaries.
struct Outcome {
    QString answer;
    QStringList controls;
};
Outcome outcome(const QStringList &events) {
    Outcome o;
    for (const QString &e : events) {
        // The 6 below is the length of "piece:".
        if (e.startsWith(QLatin1String("piece:")))
            o.answer += e.mid(6);
        else
            o.controls << e;
    }
    return o;
}

} // namespace

class TestAIStreamParsers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chatChunks_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("pieces run from marker to marker")
            << QList<QByteArray>{"data:Hel", "lo data:wor", "ld"}
            << QStringList{"piece:Hello ", "piece:world"};
        QTest::newRow("marker cut in two")
            << QList<QByteArray>{"da", "ta:Hi", " da", "ta:there"} << QStringList{"piece:Hi ", "piece:there"};
        // The line feed ends the line and is dropped, but blanks and the carriage return stay in
        // the event's text. sessionNumber therefore has to cope with them.
        QTest::newRow("session line, blanks and carriage return")
            << QList<QByteArray>{"session_id: 42 \r\n"} << QStringList{"session:session_id: 42 \r"};
        QTest::newRow("control line split, line feed in the second chunk")
            << QList<QByteArray>{"session_i", "d:42", "\ndata:ok"}
            << QStringList{"session:session_id:42", "piece:ok"};
        QTest::newRow("every control line of one chunk")
            << QList<QByteArray>{"session_id:7\nerror: quota\r\ndata:a"}
            << QStringList{"session:session_id:7", "error:error: quota\r", "piece:a"};
        // The line feed before session_id still belongs to piece b. Without a line feed of its
        // own, the session line comes out as a control event at the end of the stream.
        QTest::newRow("control line open at the end is no answer text")
            << QList<QByteArray>{"data:a", "data:b\nsession_id:9"}
            << QStringList{"piece:a", "piece:b\n", "session:session_id:9"};
        // The first chunk ends after two of the three bytes of the first character. Decoding each
        // chunk by itself would give replacement characters.
        QTest::newRow("character cut inside its bytes")
            << QList<QByteArray>{QByteArray("data:\xE4\xBD"), QByteArray("\xA0\xE5\xA5\xBD")}
            << QStringList{QStringLiteral("piece:你好")};
        QTest::newRow("error object in two chunks")
            << QList<QByteArray>{"{\"isSucceed\":false,\"mess", "age\":\"额度不足\",\"result\":null}"}
            << QStringList{QStringLiteral("object:额度不足")};
        // Only the JSON value false marks an error object; with the string "false" the whole body
        // is passed on as text.
        QTest::newRow("isSucceed as a string is answer text")
            << QList<QByteArray>{"{\"isSucceed\":\"false\",\"message\":\"x\"}"}
            << QStringList{"piece:{\"isSucceed\":\"false\",\"message\":\"x\"}"};
        QTest::newRow("body without markers is one piece")
            << QList<QByteArray>{"plain ", "text"} << QStringList{"piece:plain text"};
        QTest::newRow("blanks and line feeds after a marker belong to the piece")
            << QList<QByteArray>{"data: a\n\ndata: b\n"} << QStringList{"piece: a\n\n", "piece: b\n"};
        const QString unreadable = QStringLiteral("refused:") + AIChatStreamParser::kUnreadableReply;
        // The page is recognised after leading blanks and with its doctype cut in two. The data:
        // inside it must not start a piece.
        QTest::newRow("web page is refused")
            << QList<QByteArray>{"\r\n <!DOC", "TYPE html><html><body>data: 登录</body></html>"}
            << QStringList{unreadable};
        QTest::newRow("web page without doctype is refused")
            << QList<QByteArray>{"<HTML><body>x</body></HTML>"} << QStringList{unreadable};
        QTest::newRow("an answer may start with a tag")
            << QList<QByteArray>{"<b>粗体</b>"} << QStringList{"piece:<b>粗体</b>"};
        QTest::newRow("error object cut off is refused")
            << QList<QByteArray>{"{\"isSucceed\":false,\"message\":\"额度"} << QStringList{unreadable};
        QTest::newRow("object that closes but is no JSON is refused")
            << QList<QByteArray>{"{\"isSucceed\":false,\"message\":}"} << QStringList{unreadable};
        // Braces inside a string do not count towards the object's end, and the escaped quote does
        // not end the string. The message decodes to a closing brace, an opening brace and a
        // quote.
        QTest::newRow("braces inside the message's text")
            << QList<QByteArray>{"{\"isSucceed\":false,\"message\":\"}{\\\"\"}"}
            << QStringList{QStringLiteral("object:}{\"")};
    }
    void chatChunks() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, events);
        QCOMPARE(parse(chunks), events);
    }

    // The same body cut at every pair of places gives the same answer and control lines.
    void chatAnyBoundary_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("session, pieces, error line")
            << QByteArray("session_id:123\ndata:你好，data: world\nerror:slow\ndata:!");
        QTest::newRow("pieces only") << QByteArray("data:第一段data:第二段\ndata:end");
    }
    void chatAnyBoundary() {
        QFETCH(QByteArray, body);
        const Outcome whole = outcome(parse({body}));
        // These two checks keep the comparison below meaningful: a parser that passed everything
        // through as text would agree with itself at every cut.
        QVERIFY(!whole.answer.contains(QLatin1String("data:")));
        QVERIFY(!whole.answer.contains(QLatin1String("session_id:")));
        for (int i = 1; i < body.size(); ++i) {
            // j starts at i, so the middle chunk is sometimes empty, and feeding nothing must
            // change nothing. Cuts fall between bytes, so they also split the Chinese characters.
            // A body of n bytes takes n(n-1)/2 runs, which is why the bodies are short.
            for (int j = i; j < body.size(); ++j) {
                const Outcome cut = outcome(parse({body.left(i), body.mid(i, j - i), body.mid(j)}));
                QCOMPARE(cut.answer, whole.answer);
                QCOMPARE(cut.controls, whole.controls);
            }
        }
    }

    // Hostile bodies in 1 KB pieces: the parser holds a bounded amount, looks at each byte a few
    // times at most (no rescans of what it holds), and ends the stream where the issue is clear.
    void chatBoundedWork_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("filler");
        QTest::addColumn<qint64>("bodyBytes");
        QTest::addColumn<QString>("ending");
        const qint64 mb = 1024 * 1024;
        // Each body in 1 KB chunks and in 4 MB chunks (a busy reader gets large ones).
        for (const int repeat : {1, 4096}) {
            const QByteArray size = repeat == 1 ? " (1 KB chunks)" : " (4 MB chunks)";
            QTest::newRow("20 MB error line without line end" + size)
                << QByteArray("error:") << QByteArray(1024, 'e').repeated(repeat) << 20 * mb << QString("error");
            // "data:" and 1019 letters make 1024 bytes, so each kilobyte has its own marker. The
            // next row has a single marker at the start, so there the text grows without a marker
            // to close it.
            QTest::newRow("50 MB answer in 1 KB pieces" + size)
                << QByteArray() << ("data:" + QByteArray(1019, 'a')).repeated(repeat) << 50 * mb
                << AIChatStreamParser::kAnswerTooLong;
            QTest::newRow("50 MB answer without markers" + size)
                << QByteArray("data:") << QByteArray(1024, 'b').repeated(repeat) << 50 * mb
                << AIChatStreamParser::kAnswerTooLong;
            QTest::newRow("30 MB broken JSON" + size)
                << QByteArray("{\"isSucceed\":false,\"message\":\"") << QByteArray(1024, 'j').repeated(repeat)
                << 30 * mb << AIChatStreamParser::kUnreadableReply;
        }
    }
    void chatBoundedWork() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, filler);
        QFETCH(qint64, bodyBytes);
        QFETCH(QString, ending);
        // The limit on the answer, plus one chunk that arrives whole, plus 2 KB of slack. With 4
        // MB chunks the chunk is a large part of the bound.
        const qsizetype kHeldLimit = AIChatStreamParser::kMaxAnswerBytes + filler.size() + 2048;
        AIChatStreamParser p;
        QList<AIChatStreamParser::Event> events = p.feed(head);
        qint64 fed = head.size();
        while (fed < bodyBytes && !p.isStopped()) {
            events << p.feed(filler);
            fed += filler.size();
            QVERIFY2(p.heldBytes() <= kHeldLimit, QByteArray::number(p.heldBytes()).constData());
        }
        events << p.finish();
        // The bound grows in line with the bytes fed. A parser that went over everything it holds
        // again on each chunk would multiply its work by the number of chunks, which shows most
        // with 1 KB chunks.
        QVERIFY2(p.examinedBytes() <= 3 * fed + 64 * 1024,
                 QByteArray::number(p.examinedBytes()).constData());
        qsizetype answer = 0;
        for (const auto &e : events) {
            // The limit is in bytes, so the pieces are added up as UTF-8. QString::size() counts
            // UTF-16 units, of which a text never has more than UTF-8 bytes.
            if (e.kind == AIChatStreamParser::Event::Kind::piece)
                answer += e.text.toUtf8().size();
            QVERIFY(e.text.size() <= AIChatStreamParser::kMaxAnswerBytes);
        }
        QVERIFY(answer <= AIChatStreamParser::kMaxAnswerBytes);
        // Must come before last(), which needs a list that is not empty.
        QVERIFY(!events.isEmpty());
        const AIChatStreamParser::Event last = events.last();
        if (ending == QLatin1String("error")) {
            // One error line, cut to a line the log and an alert can hold; the rest is skipped.
            QCOMPARE(events.size(), 1);
            QCOMPARE(last.kind, AIChatStreamParser::Event::Kind::errorLine);
            QVERIFY(last.text.size() <= AIChatStreamParser::kMaxControlLineBytes + 1);
            QVERIFY(last.text.endsWith(QStringLiteral("…")));
            QVERIFY(fed >= bodyBytes);
        } else {
            // Pieces handed out before the limit was reached may stand ahead of the refusal, so
            // only the last event is compared.
            QCOMPARE(last.kind, AIChatStreamParser::Event::Kind::refusal);
            QCOMPARE(last.text, ending);
            // Refused long before the end of the body.
            QVERIFY(fed < 2 * AIChatStreamParser::kMaxAnswerBytes + filler.size());
        }
    }

    // A control line cut at the limit goes on being skipped up to its line end, and the stream
    // then goes on as usual.
    void overLongControlLineIsSkipped() {
        AIChatStreamParser p;
        // The first chunk is 3006 bytes and already passes the limit, so the expected text holds x
        // but no y. "error:" counts towards the limit, hence the 6 taken off below. The doubled
        // prefix is the one from describe followed by the line's own.
        QStringList events = describe(p.feed("error:" + QByteArray(3000, 'x')));
        events << describe(p.feed(QByteArray(3000, 'y') + "\nsession_id:5\ndata:好"));
        events << describe(p.finish());
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[0], QStringLiteral("error:error:") + QString(AIChatStreamParser::kMaxControlLineBytes - 6, 'x') +
                                QStringLiteral("…"));
        QCOMPARE(events[1], QStringLiteral("session:session_id:5"));
        QCOMPARE(events[2], QStringLiteral("piece:好"));
    }

    void stoppedAfterErrorObject() {
        AIChatStreamParser p;
        QCOMPARE(describe(p.feed("{\"isSucceed\":false,\"message\":\"该账号已在其他设备登录!\"}")),
                 QStringList{QStringLiteral("object:该账号已在其他设备登录!")});
        QVERIFY(p.isStopped());
        // Once stopped, the parser ignores further bytes, and finish adds no second event for the
        // same failure.
        QVERIFY(p.feed("data:more").isEmpty());
        QVERIFY(p.finish().isEmpty());
    }

    void sessionNumber_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("number"); // -1: none
        QTest::newRow("plain") << "session_id:42" << qint64(42);
        QTest::newRow("blanks and CR") << "session_id:  17 \r" << qint64(17);
        QTest::newRow("signed") << "session_id:+5" << qint64(5);
        QTest::newRow("not a number") << "session_id:abc" << qint64(-1);
        QTest::newRow("empty") << "session_id:" << qint64(-1);
        // Twenty digits are more than a qint64 can hold (about 9.2 x 10^18), so the result is no
        // number, not a wrapped one.
        QTest::newRow("beyond 64 bits") << "session_id:99999999999999999999" << qint64(-1);
    }
    void sessionNumber() {
        QFETCH(QString, line);
        QFETCH(qint64, number);
        const auto n = AIStreamingClient::sessionNumber(line);
        QCOMPARE(n.value_or(-1), number);
    }

    void interviewLines_data() {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("endMarkers");
        const QByteArray a = "data: {\"data\":{\"content\":\"你好\"}}";
        const QByteArray b = "data: {\"data\":{\"content\":\"，世界\"}}";
        // A content of "@@" is the end marker: it sets endMarker and gives no piece.
        const QByteArray end = "data: {\"data\":{\"content\":\"@@\"}}";
        QTest::newRow("two pieces and the end in one chunk")
            << QList<QByteArray>{a + "\n" + b + "\n" + end + "\n"} << QStringList{"你好", "，世界"} << 1;
        // The first 30 bytes are 26 of ASCII, the three of the first character and one of the
        // second.
        QTest::newRow("line cut inside its JSON and inside a character")
            << QList<QByteArray>{a.left(30), a.mid(30) + "\n"} << QStringList{"你好"} << 0;
        // The first line has no blank after "data:", and the blank is required. A content of 3 is
        // skipped because it is no string.
        QTest::newRow("other lines are ignored")
            << QList<QByteArray>{"data:{\"data\":{\"content\":\"x\"}}\nevent: ping\n\n" +
                                 QByteArray("data: {\"data\":{\"content\":3}}") + "\n" +
                                 QByteArray("data: {\"other\":1}") + "\nnot json\n"}
            << QStringList{} << 0;
        QTest::newRow("lines after the end wait for the next chunk")
            << QList<QByteArray>{end + "\n" + a + "\n", b + "\n"} << QStringList{"你好", "，世界"} << 1;
        // This parser has no closing call in the test, so a line counts only once its line feed
        // has arrived.
        QTest::newRow("last line without line feed is never used")
            << QList<QByteArray>{a} << QStringList{} << 0;
        QTest::newRow("empty content is a piece") << QList<QByteArray>{"data: {\"data\":{\"content\":\"\"}}"
                                                                       "\n"}
                                                  << QStringList{""} << 0;
    }
    void interviewLines() {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, pieces);
        QFETCH(int, endMarkers);
        InterviewStreamParser p;
        QStringList got;
        int ends = 0;
        for (const QByteArray &c : chunks) {
            const auto r = p.feed(c);
            // Pieces are gathered over all chunks, so a line held back by one feed and delivered
            // by the next is still found, in order.
            got << r.pieces;
            ends += r.endMarker ? 1 : 0;
        }
        QCOMPARE(got, pieces);
        QCOMPARE(ends, endMarkers);
    }
};

VELQO_TEST(TestAIStreamParsers)
#include "TestAIStreamParsers.moc"
