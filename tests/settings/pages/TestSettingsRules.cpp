/*
 * Checks the plain functions behind the settings pages, with no page, backend or defaults file
 * involved. SubtitleOptionRules turns stored values into tile indexes, and TranslateNodeRules
 * filters, titles and replaces service nodes. Qt Test runs a slot once for each row of the table
 * filled by its _data partner; QFETCH reads the inputs and QTEST compares a result with the named
 * column. Node lists are reduced to their names, so one comparison covers both content and order.
 */
#include <QTest>

#include "settings/SubtitleOptionRules.h"
#include "settings/TranslateNodeRules.h"
#include "support/TestRegistry.h"

namespace {

// isHeight holds the kind of a node rather than a yes or no: 0, 1 and 3 occur here, and the rules
// pick entries by it.
SecretListModel node(const QString &name, int isHeight, const QString &enName = {}) {
    SecretListModel m;
    m.name = name;
    m.enName = enName;
    m.isHeight = isHeight;
    return m;
}

QStringList names(const QList<SecretListModel> &list) {
    QStringList out;
    for (const SecretListModel &m : list)
        out << m.name;
    return out;
}

} // namespace

// Which tile a stored option selects, and how a node choice goes into the stored service list.
class TestSettingsRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedValuesSelectATileInRange_data() {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<int>("fontIndex");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("lineIndex");
        QTest::addColumn<int>("show");
        QTest::addColumn<int>("showIndex");
        QTest::newRow("defaults") << 12 << 0 << 1 << 0 << 2 << 2;
        QTest::newRow("largest") << 24 << 3 << 3 << 2 << 0 << 0;
        // 14 falls back to the tile of 12 and is not rounded up to the next size.
        QTest::newRow("between sizes") << 14 << 0 << 2 << 1 << 1 << 1;
        QTest::newRow("just below 12") << 9 << 0 << 1 << 0 << 2 << 2;
        // Values out of range go to the nearest end. Lines count from 1, so 0 gives index 0 and 5
        // gives the last index, 2; the display mode is its own index, so -1 becomes 0 and 7
        // becomes 2.
        QTest::newRow("far too small") << 0 << 0 << 0 << 0 << -1 << 0;
        QTest::newRow("far too large") << 300 << 3 << 5 << 2 << 7 << 2;
    }
    void storedValuesSelectATileInRange() {
        QFETCH(int, fontSize);
        QFETCH(int, lines);
        QFETCH(int, show);
        QTEST(SubtitleOptionRules::fontIndex(fontSize), "fontIndex");
        QTEST(SubtitleOptionRules::lineIndex(lines), "lineIndex");
        QTEST(SubtitleOptionRules::showIndex(show), "showIndex");
    }

    void coloursSelectTheirSwatchWhateverTheCase_data() {
        QTest::addColumn<QString>("color");
        QTest::addColumn<int>("textIndex");
        QTest::addColumn<int>("backgroundIndex");
        QTest::newRow("first") << "#DEDEDE" << 0 << 1;
        QTest::newRow("lower case") << "#6cbaf6" << 3 << 1;
        QTest::newRow("last") << "#785FE2" << 4 << 1;
        // The dark background is no text swatch, so the text index falls back to 0. The background
        // falls back the other way: colours other than the dark one give 1.
        QTest::newRow("dark background") << "#1D1E1F" << 0 << 0;
        QTest::newRow("dark in lower case") << "#1d1e1f" << 0 << 0;
        QTest::newRow("unknown") << "#123456" << 0 << 1;
        QTest::newRow("empty") << "" << 0 << 1;
    }
    void coloursSelectTheirSwatchWhateverTheCase() {
        QFETCH(QString, color);
        QTEST(SubtitleOptionRules::textColorIndex(color), "textIndex");
        QTEST(SubtitleOptionRules::backgroundIndex(color), "backgroundIndex");
    }

    void nodeReplacesTheStoredEntryOfItsKind_data() {
        QTest::addColumn<QList<SecretListModel>>("stored");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("expected");
        const SecretListModel superA = node("超精A", 0);
        const SecretListModel high = node("中国大陆通用节点", 1);
        const SecretListModel other = node("其他", 3);
        // Position is kept: the entry at index 1 is swapped and its neighbours stay where they
        // were.
        QTest::newRow("same kind replaced in place") << QList{other, superA, high} << 0
                                                     << QStringList{"其他", "新节点", "中国大陆通用节点"};
        QTest::newRow("high precision") << QList{superA, high} << 1 << QStringList{"超精A", "新节点"};
        // Only the first match is replaced; a second entry of the same kind stays in the list.
        QTest::newRow("first of two of the kind") << QList{superA, node("超精B", 0)} << 0
                                                  << QStringList{"新节点", "超精B"};
        // With nothing to replace, the new node is added at the end.
        QTest::newRow("no entry of the kind keeps the others") << QList{high, other} << 0
                                                               << QStringList{"中国大陆通用节点", "其他", "新节点"};
        QTest::newRow("empty list") << QList<SecretListModel>{} << 1 << QStringList{"新节点"};
    }
    void nodeReplacesTheStoredEntryOfItsKind() {
        QFETCH(QList<SecretListModel>, stored);
        QFETCH(int, kind);
        QTEST(names(TranslateNodeRules::replaceNode(stored, node("新节点", kind), kind)), "expected");
    }

    void nodeMenusListTheirKind() {
        const QList<SecretListModel> reply{node("东京", 0, "Tokyo"), node("高精", 1), node("新加坡", 0, "Singapore")};
        // Kind 0 is kept in reply order and the kind 1 node is dropped. The extra parentheses stop
        // the macro from splitting its arguments at the comma inside the braces.
        QCOMPARE(names(TranslateNodeRules::superNodes(reply)), (QStringList{"东京", "新加坡"}));
        QCOMPARE(TranslateNodeRules::menuTitle(reply.first()), QString("东京Tokyo"));
        const QList<SecretListModel> general = TranslateNodeRules::generalNodes();
        QCOMPARE(names(general), (QStringList{"中国大陆通用节点", "港澳台通用节点"}));
        QCOMPARE(general.at(1).local, 1);
        // The kind 0 entry is passed over although it comes first; with no entry of kind 1 the
        // title is empty.
        QCOMPARE(TranslateNodeRules::selectedTitle({node("超精A", 0), general.at(1)}, 1), QString("港澳台通用节点"));
        QVERIFY(TranslateNodeRules::selectedTitle({node("超精A", 0)}, 1).isEmpty());
    }
};

VELQO_TEST(TestSettingsRules)
#include "TestSettingsRules.moc"
