/*
 * Checks the rules around interview answers: escaping text for a script or for HTML, turning chat
 * rows into JSON, formatting a clock, deciding when a question is asked, and placing tags. The
 * table tests compare one function's result with one row. The InterviewQA tests drive a single
 * object through finalSentence, ask and answerFromTextBox in sequence, because its identifier,
 * text box and list of answers carry over from call to call.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "ai/AIStreamViewModel.h"
#include "ai/InterviewCellTexts.h"
#include "ai/InterviewQA.h"
#include "ai/ScriptLiteral.h"
#include "ai/TagContainerView.h"
#include "history/AIChatMessageRecord.h"
#include "support/TestRegistry.h"

namespace {
AIChatMessageRecord chatRow(qint64 id, const QString &question, const QString &answer) {
    AIChatMessageRecord r;
    r.id = id;
    r.userMessage = question;
    r.responseText = answer;
    return r;
}

AIInterviewModel settings(int modelType, int antoAnswerType) {
    AIInterviewModel m;
    m.positioname = QStringLiteral("后端工程师");
    m.modelType = modelType;
    m.antoAnswerType = antoAnswerType;
    m.generateAnswerType = 2;
    return m;
}

LanguageListModel language(const QString &name) {
    LanguageListModel l;
    l.name = name;
    return l;
}
} // namespace

// A slot ending in _data fills the table for the slot named like it without the ending, and its
// column names must match those in QFETCH. A new case is therefore a new row.
class TestAIRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptEscape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("quotes and backslash") << "it's \"a\" \\ b"
                                              << "it\\'s \\\"a\\\" \\\\ b";
        // A carriage return with its line feed gives one escape, not two.
        QTest::newRow("line breaks") << "a\r\nb\nc"
                                     << "a\\nb\\nc";
        // Older JavaScript takes U+2028 and U+2029 as line ends, so left raw they could break off
        // a string literal.
        QTest::newRow("separators") << QStringLiteral("x\u2028y\u2029z") << "x\\u2028y\\u2029z";
        QTest::newRow("closing script tag stays text") << "</script>"
                                                       << "</script>";
        QTest::newRow("plain Chinese") << QStringLiteral("你好") << QStringLiteral("你好");
    }
    void scriptEscape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(jsEscapeLiteral(text), escaped);
    }

    void recordJson_data() {
        QTest::addColumn<QList<AIChatMessageRecord>>("rows");
        QTest::addColumn<QByteArray>("json"); // empty: no record
        // One row gives two entries with the same id: type 1 holds the question as typed, type 2
        // the answer as HTML. So <b> stays in the question and becomes &lt;b&gt; in the answer.
        QTest::newRow("finished turn: question as text, answer rendered, same id")
            << QList<AIChatMessageRecord>{chatRow(3, "Q <b>", "**A** <b>")}
            << QByteArray("[{\"id\":3,\"message\":\"Q <b>\",\"type\":1},"
                          "{\"id\":3,\"html\":\"<p><strong>A</strong> &lt;b&gt;</p>\",\"type\":2}]");
        QTest::newRow("empty answer gives the question only")
            << QList<AIChatMessageRecord>{chatRow(4, "Q", "")}
            << QByteArray("[{\"id\":4,\"message\":\"Q\",\"type\":1}]");
        QTest::newRow("empty table") << QList<AIChatMessageRecord>{} << QByteArray();
    }
    void recordJson() {
        QFETCH(QList<AIChatMessageRecord>, rows);
        QFETCH(QByteArray, json);
        const std::optional<QString> record = AIStreamViewModel::recordJson(rows);
        if (json.isEmpty()) {
            QVERIFY(!record);
            return;
        }
        QVERIFY(record);
        // Both sides are parsed first, so key order and spacing do not matter; the order of the
        // entries does.
        QCOMPARE(QJsonDocument::fromJson(record->toUtf8()), QJsonDocument::fromJson(json));
    }

    void clockText_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "00:00:00";
        QTest::newRow("minute and seconds") << qint64(3723) << "01:02:03";
        QTest::newRow("past a day, hours not wrapped") << qint64(90000) << "25:00:00";
        QTest::newRow("past 99 hours") << qint64(360000) << "100:00:00";
    }
    void clockText() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(InterviewQA::clockText(seconds), text);
    }

    void automaticAsks() {
        InterviewQA qa(settings(0, 0), language("英语（美国）"), language("简体中文"), 1000);
        qa.historyId = 8;
        QVERIFY(qa.answersAutomatically());
        QVERIFY(!qa.isManualLayout());
        const auto first = qa.finalSentence("Why us?", "为什么选我们？", 1000.5);
        // value_or turns a missing question into a failed comparison. QCOMPARE leaves the test on
        // failure, so *first.ask below is reached only with a value.
        QCOMPARE(first.ask.value_or(QString()), QStringLiteral("Why us?"));
        QCOMPARE(first.detail.streamID, qint64(1000));
        QCOMPARE(first.detail.historyId, qint64(8));
        QCOMPARE(first.detail.resultText, QStringLiteral("为什么选我们？"));
        const auto model = qa.ask(*first.ask, 1000);
        QCOMPARE(model->id, qint64(1000));
        QCOMPARE(model->type, 3);
        QCOMPARE(model->role, QStringLiteral("后端工程师"));
        QCOMPARE(model->original_language, QStringLiteral("英语（美国）"));
        QCOMPARE(model->trans_language, QStringLiteral("简体中文"));
        // A second answer in the same second gets an identifier of its own, and so does its sentence.
        const auto second = qa.finalSentence("And then?", "", 1000.7);
        // The first ask used up 1000, so the sentence at 1000.7 gets 1001 although the second is
        // the same. Its ask takes 1001 too, and the next free identifier is 1002. A sentence and
        // its answer share one number.
        QCOMPARE(second.detail.streamID, qint64(1001));
        QCOMPARE(qa.ask(*second.ask, 1000)->id, qint64(1001));
        QCOMPARE(qa.streamModels().size(), 2);
        QCOMPARE(qa.streamID(), qint64(1002));
        QVERIFY(qa.textBox.isEmpty());
    }

    void manualAsks() {
        InterviewQA qa(settings(1, 1), language("英语（美国）"), language("简体中文"), 500);
        QVERIFY(qa.isManualLayout());
        QVERIFY(!qa.answersAutomatically());
        for (const char *s : {"one", "two", "three"})
            QVERIFY(!qa.finalSentence(QLatin1String(s), "", 500).ask);
        // Each sentence is added with a line feed before it, even the first, and the text is sent
        // untrimmed.
        QCOMPARE(qa.textBox, QStringLiteral("\none\ntwo\nthree"));
        const auto model = qa.answerFromTextBox(510);
        QVERIFY(model);
        // The identifier is the 500 given at construction, not the 510 of the send.
        QCOMPARE(model->id, qint64(500));
        QCOMPARE(model->txt, QStringLiteral("\none\ntwo\nthree"));
        QCOMPARE(model->trans_language, QString()); // translation off
        QVERIFY(qa.textBox.isEmpty());
        QVERIFY(!qa.answerFromTextBox(511)); // empty box: nothing asked
        // Two blanks count as text: the check for an empty box does not trim.
        qa.textBox = QStringLiteral("  ");
        QVERIFY(qa.answerFromTextBox(512));
        QCOMPARE(qa.streamModels().size(), 1); // a send replaces the answers
    }

    void noSettingsRecord() {
        InterviewQA qa(std::nullopt, std::nullopt, std::nullopt, 1);
        QVERIFY(!qa.isManualLayout());
        QVERIFY(!qa.answersAutomatically());
        const auto model = qa.ask("q", 1);
        QCOMPARE(model->type, 1);
        QCOMPARE(model->original_language, QString());
        const HistoryRecord h = qa.historyRecord("f", 1.5, "2026-01-01 00:00:00");
        // An unset billType becomes 0 here and fails against 19.
        QCOMPARE(h.billType.value_or(0), qint64(19));
        QCOMPARE(h.type, qint64(19));
        QCOMPARE(h.title, QStringLiteral("面试翻译"));
        QVERIFY(!h.sourceLanguage);
    }

    void cellTextsAreEscaped() {
        VQTranslationHistoryDetailsModel row;
        row.index = 3;
        row.font = 14;
        row.sourceText = QStringLiteral("<b>x</b> & y");
        const QString html = InterviewCellTexts::questionText(row);
        // questionText shows the row's index as it is, while answerText below counts from 0 and
        // shows index 0 as 1.
        QVERIFY(html.contains(QLatin1String("3:")));
        QVERIFY(html.contains(QLatin1String("#19cfae")));
        QVERIFY(html.contains(QLatin1String("&lt;b&gt;x&lt;/b&gt; &amp; y")));
        QVERIFY(InterviewCellTexts::answerText(0, "a", 14).contains(QLatin1String(">1:<")));
    }

    void tagPlacement_data() {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<QList<QRect>>("frames");
        QTest::addColumn<int>("height");
        // A tag is its text size plus 20 in width and 8 in height, so 40 x 16 gives 60 x 24. The
        // next tag starts 8 further on, at 68, and the total height is the row's 24 plus 8.
        QTest::newRow("all on one row")
            << QList<QSize>{{40, 16}, {40, 16}} << QList<QRect>{{0, 0, 60, 24}, {68, 0, 60, 24}} << 32;
        QTest::newRow("ends exactly at 250 and stays")
            << QList<QSize>{{100, 16}, {102, 16}} << QList<QRect>{{0, 0, 120, 24}, {128, 0, 122, 24}} << 32;
        // 128 + 123 = 251 is past the limit of 250, so the tag moves to a new row at 24 + 4 = 28,
        // and the height is 28 + 24 + 8 = 60.
        QTest::newRow("one more wraps")
            << QList<QSize>{{100, 16}, {103, 16}} << QList<QRect>{{0, 0, 120, 24}, {0, 28, 123, 24}} << 60;
    }
    void tagPlacement() {
        QFETCH(QList<QSize>, sizes);
        QFETCH(QList<QRect>, frames);
        QFETCH(int, height);
        const auto p = TagContainerView::place(sizes);
        QCOMPARE(p.frames, frames);
        QCOMPARE(p.height, height);
    }

    // A view narrower than the row limit wraps at its own width: no tag reaches past it.
    void tagsStayInsideANarrowView() {
        QWidget card;
        card.resize(150, 200);
        auto *view = new TagContainerView(&card);
        view->layoutTags({"回答不准确", "内容不完整", "答非所问", "其他问题"});
        card.show();
        // Done after show(), because Qt holds back the resize event of a hidden widget. The height
        // passed in comes from the earlier layout, and the check below covers the bottom edge as
        // well as the right one.
        view->setGeometry(0, 0, 150, view->height());
        for (QPushButton *b : view->buttons())
            QVERIFY2(view->rect().contains(b->geometry()), qPrintable(b->text()));
    }
};

VELQO_TEST(TestAIRules)
#include "TestAIRules.moc"
