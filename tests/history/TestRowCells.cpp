/*
 * Fills the row cells with a source and a translation and checks texts, fonts, colours, visibility
 * and margins. The live TranslateCell takes its look from the global options, whereas the history,
 * Ej and Sb cells are filled while a different font size is set, to show that they stick to their
 * own look or content. Geometry and visibility are read only after layOut has shown the cell,
 * since a widget that was never shown reports itself as not visible. A last test checks that mouse
 * presses on a row do not travel on to the widget that contains it.
 */
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include "uikit/VQGlobalOptionManager.h"
#include "historyui/HistoryTranslateCell.h"
#include "live/TranslateCell.h"
#include "live/TranslateEjCell.h"
#include "live/TranslateSbCell.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// Starts from makeDefault so that only the two texts differ from a freshly made row.
VQTranslationHistoryDetailsModel row(const QString &source, const QString &result) {
    VQTranslationHistoryDetailsModel r = VQTranslationHistoryDetailsModel::makeDefault();
    r.sourceText = source;
    r.resultText = result;
    return r;
}

// Counts the clicks that reach it from its children.
class ClickCounter : public QWidget {
public:
    // Qt passes a mouse press on to the parent when a child ignores it, so this stays 0 only if
    // the cell accepts the press itself.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Uses the height the cell wants at width 400, or its size hint when heightForWidth gives nothing
// positive. Events are processed after show so that the layout has settled before a test reads
// positions.
void layOut(QWidget *cell) {
    cell->resize(400, cell->heightForWidth(400) > 0 ? cell->heightForWidth(400) : cell->sizeHint().height());
    cell->show();
    QCoreApplication::processEvents();
}

} // namespace

class TestRowCells : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each data row.
    void init() { TestHelpers::resetUserDefaults(); }

    void liveCellFollowsBilingualOption_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("sourceShown");
        QTest::addColumn<bool>("targetShown");
        QTest::newRow("translation only") << 0 << false << true;
        QTest::newRow("source only") << 1 << true << false;
        QTest::newRow("both") << 2 << true << true;
        // 7 belongs to none of the known modes and must fall back to showing both texts, not to
        // hiding them.
        QTest::newRow("any other value: both") << 7 << true << true;
    }
    void liveCellFollowsBilingualOption() {
        QFETCH(int, mode);
        QFETCH(bool, sourceShown);
        QFETCH(bool, targetShown);
        TranslateCell cell;
        TranslateSettingModel options;
        // Mode 0 is applied first, so the cell has already hidden its source when the tested mode
        // arrives. With mode 1 the source must come back and the translation must go, which fails
        // if a reused cell keeps its old state.
        options.isShowBilingual = 0;
        cell.setModel(row("hello", "你好"));
        cell.updateContent(options); // reused after the options changed
        options.isShowBilingual = mode;
        cell.updateContent(options);
        layOut(&cell);
        QCOMPARE(cell.sourceLab()->isVisible(), sourceShown);
        QCOMPARE(cell.targetLab()->isVisible(), targetShown);
        QCOMPARE(cell.sourceLab()->text(), QString("hello"));
        QCOMPARE(cell.targetLab()->text(), QString("你好"));
        // Hidden or not, the translation sits 5 below the source and 15 above the bottom.
        QCOMPARE(cell.targetLab()->geometry().top(), cell.sourceLab()->geometry().bottom() + 1 + 5);
        // QRect::bottom() is the last row inside the rectangle, hence the -1 here and the +1
        // above. In a cell 100 high the label must end at row 84, leaving rows 85 to 99.
        QCOMPARE(cell.height() - 1 - cell.targetLab()->geometry().bottom(), 15);
    }

    void liveCellReadsTheOptionsInForceWhenFilled() {
        // The options are set before the cell is filled, because setModel is what reads them.
        VQGlobalOptionManager::shared().setFontSize(24);
        VQGlobalOptionManager::shared().setOriginalTextColor("#112233");
        VQGlobalOptionManager::shared().setTranslationTextColor("#DEDEDE");
        TranslateCell cell;
        cell.setModel(row("a", ""));
        QCOMPARE(cell.sourceLab()->font().pixelSize(), 24);
        QCOMPARE(cell.targetLab()->font().pixelSize(), 24);
        QCOMPARE(cell.sourceLab()->palette().color(QPalette::WindowText), QColor("#112233"));
        QCOMPARE(cell.targetLab()->palette().color(QPalette::WindowText), QColor("#DEDEDE"));
        // Starts from the options in force and changes one field, so the source label and the font
        // are left out of the experiment.
        TranslateSettingModel options = TranslateCell::currentOptions();
        options.translationTextColor = "not a colour"; // no colour: the label gets the default one
        cell.updateContent(options);
        QCOMPARE(cell.targetLab()->palette().color(QPalette::WindowText),
                 QPalette().color(QPalette::WindowText));
        layOut(&cell);
        QVERIFY(cell.targetLab()->isVisible()); // an empty translation keeps its place
        QCOMPARE(cell.targetLab()->geometry().top(), cell.sourceLab()->geometry().bottom() + 1 + 5);
    }

    void otherCellsKeepTheirOwnLook() {
        // A size no cell below should show: the labels checked for it must stay at 14.
        VQGlobalOptionManager::shared().setFontSize(30);

        HistoryTranslateCell history;
        history.setModel(row("src", "dst"));
        for (QLabel *l : {history.sourceLab(), history.targetLab()}) {
            QCOMPARE(l->font().pixelSize(), 14);
            QCOMPARE(l->palette().color(QPalette::WindowText), QColor("#333333"));
        }
        QCOMPARE(history.targetLab()->text(), QString("dst"));

        TranslateEjCell ej;
        ej.setModel(row("src", "dst"));
        QCOMPARE(ej.sourceLab()->text(), QString("src"));
        // 0.2 of 255 is 51, hex 33, so this is the same grey as the #333333 of the history cell.
        QCOMPARE(ej.targetLab()->palette().color(QPalette::WindowText), QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        QCOMPARE(ej.targetLab()->font().pixelSize(), 14);

        TranslateSbCell sb;
        // This cell has no translation label at all, so callers must check targetLab() before
        // using it.
        QVERIFY(!sb.targetLab());
        sb.setModel(row("src", "dst"));
        // setModel leaves the text empty even though the row has a source; the text is set from
        // outside afterwards.
        QCOMPARE(sb.sourceLab()->text(), QString()); // the page fills it
        sb.sourceLab()->setText("recognised");
        layOut(&sb);
        QCOMPARE(sb.height() - 1 - sb.sourceLab()->geometry().bottom(), 10);
    }

    void clicksOnARowGoNowhere() {
        ClickCounter table;
        table.resize(400, 200);
        auto *cell = new HistoryTranslateCell(&table);
        cell->setModel(row("src", "dst"));
        cell->setGeometry(0, 0, 400, 100);
        table.show();
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(10, 10));
        // A QLabel ignores plain presses, so this one reaches the cell through its child, while
        // the click before it hits the cell directly. Both paths have to end at the cell.
        QTest::mouseClick(cell->sourceLab(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(table.presses, 0);
    }
};

VELQO_TEST(TestRowCells)
#include "TestRowCells.moc"
