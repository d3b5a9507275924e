/*
 * Tests SpeechPageRules with plain values, without a page, a service or a sound server. The slots
 * check how a session's rows become a history entry, which list index a stored setting leads to,
 * and when the arrow for scrolling to the bottom shows. The last two take their cases from data
 * rows.
 */
#include <QTest>

#include "live/SpeechPageRules.h"
#include "support/TestRegistry.h"

class TestSpeechPageRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void savedEntries() {
        // The 250 ms make the two times of an entry differ: timeStr keeps the fraction as
        // 1718000000.25, while time is formatted to whole seconds.
        const QDateTime now = QDateTime::fromSecsSinceEpoch(1718000000).addMSecs(250);
        const QList<VQTranslationHistoryDetailsModel> rows{SpeechPageRules::recognitionRow("Hello.")};

        const VQHistoryListModel mic = SpeechPageRules::recognitionEntry("1717999000", true, rows, now);
        QCOMPARE(mic.title, QString("语音识别(麦克风)"));
        QCOMPARE(mic.type, 0);
        QCOMPARE(mic.index, 0);
        QCOMPARE(mic.fileName, QString("1717999000"));
        QCOMPARE(mic.timeStr, 1718000000.25);
        QCOMPARE(mic.time, now.toString("yyyy-MM-dd HH:mm:ss"));
        QCOMPARE(mic.models, rows);
        QCOMPARE(mic.models.first().resultText, QString());
        QCOMPARE(SpeechPageRules::recognitionEntry("1", false, rows, now).title, QString("语音识别(系统)"));

        const VQHistoryListModel ej = SpeechPageRules::headphonesEntry("1717999000", {}, now);
        QCOMPARE(ej.title, QString("耳机翻译"));
        QCOMPARE(ej.type, 2);
        QCOMPARE(ej.index, 0);
        QVERIFY(ej.models.isEmpty());
    }

    void storedIndex_data() {
        QTest::addColumn<int>("stored"); // -99: nothing stored
        QTest::addColumn<int>("result");
        QTest::newRow("nothing stored") << -99 << 1;
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("last") << 3 << 3;
        QTest::newRow("past the end") << 4 << 1;
        QTest::newRow("negative") << -1 << 1;
    }
    void storedIndex() {
        QFETCH(int, stored);
        QFETCH(int, result);
        // The marker -99 becomes nullopt, which keeps an absent setting apart from -1, a stored
        // index that cannot be used.
        const std::optional<int> value = stored == -99 ? std::nullopt : std::optional<int>(stored);
        // With 4 choices and fallback 1, a stored 3 stays 3, while 4, -1 and nothing stored give
        // 1.
        QCOMPARE(SpeechPageRules::storedIndex(value, 4, 1), result);
    }

    void scrollToBottomArrow_data() {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("maxY");
        QTest::addColumn<bool>("shows");
        QTest::newRow("shorter than the view") << 100 << 200 << 200 << false;
        QTest::newRow("exactly the view") << 200 << 200 << 200 << false;
        QTest::newRow("at the end") << 1000 << 200 << 1000 << false;
        QTest::newRow("20 points above the end") << 1000 << 200 << 980 << false;
        QTest::newRow("21 points above the end") << 1000 << 200 << 979 << true;
        QTest::newRow("at the top") << 1000 << 200 << 200 << true;
    }
    void scrollToBottomArrow() {
        QFETCH(int, table);
        QFETCH(int, visible);
        QFETCH(int, maxY);
        QFETCH(bool, shows);
        // The rows turn on table minus maxY: 1000 - 980 leaves 20 and no arrow, 1000 - 979 leaves
        // 21 and the arrow shows.
        QCOMPARE(SpeechPageRules::showsScrollToBottom(table, visible, maxY), shows);
    }
};

VELQO_TEST(TestSpeechPageRules)
#include "TestSpeechPageRules.moc"
