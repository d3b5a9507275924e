/*
 * Checks that a group of buttons behaves as one exclusive choice. Each test builds a Row of
 * buttons in a window, hands them to an ExclusiveSelectionGroup through setViews and reads the
 * selection back from the buttons themselves. Callbacks are set before setViews, so that a report
 * made during setup would be noticed. The last tests cover lifetimes: what removeAll does to the
 * buttons, and a click that comes after the group is gone.
 */
#include <QTest>

#include "UiTestUtil.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButtonView.h"
#include "uikit/ExclusiveSelectionGroup.h"
#include "uikit/ViewLayer.h"

class TestSelection : public QObject {
    Q_OBJECT

    struct Row {
        QWidget window;
        // Plain pointers to children of the window, which owns them. After the group's removeAll
        // has deleted the buttons they dangle, so selection() must not be called then.
        QList<CustomButtonView *> buttons;
        explicit Row(int n) {
            window.resize(400, 60);
            for (int i = 0; i < n; ++i) {
                auto *b = new CustomButtonView(QStringLiteral("线路%1").arg(i + 1), "20ms", Qt::green,
                                               "ai_select", &window);
                // Buttons start at x = 10, 130 and 250. The third ends at 360, inside the 400 wide
                // window; a fourth would end at 480 and be cut off.
                b->setGeometry(10 + i * 120, 10, 110, 40);
                buttons.append(b);
            }
            window.show();
        }
        QList<bool> selection() const {
            QList<bool> s;
            for (auto *b : buttons)
                s.append(b->isSelected());
            return s;
        }
    };

private Q_SLOTS:
    void initialSelectionCallsNothing_data() {
        QTest::addColumn<int>("initial");
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("third") << 2 << QList<bool>({false, false, true});
        // Indexes count from 0, so 3 is just past the last of three buttons and selects nothing
        // instead of being clamped.
        QTest::newRow("out of range") << 3 << QList<bool>({false, false, false});
        QTest::newRow("negative") << -1 << QList<bool>({false, false, false});
    }

    void initialSelectionCallsNothing() {
        QFETCH(int, initial);
        QFETCH(QList<bool>, expected);
        Row row(3);
        ExclusiveSelectionGroup group(initial);
        int calls = 0;
        group.seletIndexTapAction = [&](int) { ++calls; };
        group.seletRowTapAction = [&](const QString &) { ++calls; };
        group.setViews(row.buttons);
        QCOMPARE(row.selection(), expected);
        QCOMPARE(calls, 0);
    }

    void clickSelectsExclusivelyAndReports() {
        Row row(3);
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        ExclusiveSelectionGroup group(2);
        QStringList titles;
        QList<int> indexes;
        group.seletRowTapAction = [&](const QString &t) { titles.append(t); };
        group.seletIndexTapAction = [&](int i) { indexes.append(i); };
        group.setViews(row.buttons);
        // The title field is reported, not what the label happens to show.
        row.buttons[1]->title = "second line";

        QTest::mouseClick(row.buttons[1], Qt::LeftButton, {}, QPoint(50, 5));
        QCOMPARE(row.selection(), QList<bool>({false, true, false}));
        QCOMPARE(titles, QStringList({"second line"}));
        QCOMPARE(indexes, QList<int>({1}));
        // Changing the title field does not touch the label, which still shows the text given at
        // construction.
        QCOMPARE(row.buttons[1]->titleLabel()->text(), QString("线路2"));

        // Selected: mint fill, no border, check mark shown; the others the other way round.
        QCOMPARE(ViewLayer::borderWidth(row.buttons[1]), 0.0);
        QCOMPARE(ViewLayer::borderWidth(row.buttons[0]), 1.0);
        QVERIFY(row.buttons[1]->imageView()->isVisible());
        QVERIFY(!row.buttons[2]->imageView()->isVisible());

        // The selected one again: reported again.
        QTest::mouseClick(row.buttons[1], Qt::LeftButton, {}, QPoint(50, 5));
        // A click on the selected button does not toggle it off; it stays selected and its index
        // is reported a second time.
        QCOMPARE(indexes, QList<int>({1, 1}));
        QCOMPARE(row.selection(), QList<bool>({false, true, false}));
    }

    void removeAllEmptiesTheGroup() {
        Row row(3);
        ExclusiveSelectionGroup group;
        group.setViews(row.buttons);
        // A QPointer turns null when its object is deleted, which lets the test observe the
        // deletion without touching freed memory.
        QPointer<CustomButtonView> first = row.buttons[0];
        group.removeAll();
        QVERIFY(group.views().isEmpty());
        // The button may be deleted already or only detached and waiting for deletion; either way
        // it must have left the window.
        QVERIFY(!first || !first->parentWidget());
        // Deferred deletions wait for the event loop, which does not run here, so they are
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!first);
        group.setViews({});
        QVERIFY(group.views().isEmpty());
    }

    void clickAfterTheGroupIsGoneDoesNothing() {
        Row row(2);
        QVERIFY(QTest::qWaitForWindowExposed(&row.window));
        {
            // The group dies at the end of this block while the buttons live on in the window, so
            // the click below must not reach it.
            ExclusiveSelectionGroup group;
            group.setViews(row.buttons);
        }
        QTest::mouseClick(row.buttons[0], Qt::LeftButton, {}, QPoint(50, 5));
        QCOMPARE(row.selection(), QList<bool>({false, false}));
    }
};

VELQO_TEST(TestSelection)
#include "TestSelection.moc"
