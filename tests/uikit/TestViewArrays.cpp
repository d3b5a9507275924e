/*
 * Checks how a list of widgets is arranged as a stack, a grid or a wrapping flow. The layout
 * functions compute plain frames from sizes, insets and spacing, so a table can compare them
 * without any widget. The widget tests then go through ConstraintArrayDSL, which applies such
 * frames to views sharing one superview and keeps a stack in step when that superview is resized.
 * Lists that do not meet the conditions are left where they are.
 */
#include <QTest>

#include "support/TestRegistry.h"
#include "uikit/ConstraintArrayDSL.h"
#include "uikit/ViewArrayLayout.h"

using Frames = QList<QRectF>;

class TestViewArrays : public QObject {
    Q_OBJECT

    static QList<QWidget *> children(QWidget *parent, int n, const QSize &size) {
        QList<QWidget *> out;
        for (int i = 0; i < n; ++i) {
            auto *w = new QWidget(parent);
            w->resize(size);
            // Qt will not make a widget smaller than its minimum size, so a layout can enlarge
            // these views but not shrink them.
            w->setMinimumSize(size);
            out.append(w);
        }
        return out;
    }

private Q_SLOTS:
    void layoutTable_data() {
        QTest::addColumn<Frames>("actual");
        QTest::addColumn<Frames>("expected");
        const EdgeInsets five{5, 5, 5, 5};
        const QList<QSizeF> three(3, QSizeF(40, 20));

        // The width is stretched to 200 - 5 - 5 = 190 and the items keep their height of 20, so
        // with a spacing of 10 the tops step by 30: 5, 35, 65.
        QTest::newRow("vertical stack")
            << ViewArrayLayout::stack(LayoutAxis::vertical, three, {200, 300}, 0, 10, five, std::nullopt)
            << Frames{{5, 5, 190, 20}, {5, 35, 190, 20}, {5, 65, 190, 20}};
        // The view above ends at 50, so the first top is 50 + 5 = 55; the fixed length of 30
        // replaces the items' 20 and the tops step by 40.
        QTest::newRow("vertical stack, fixed length, under a view")
            << ViewArrayLayout::stack(LayoutAxis::vertical, three, {200, 300}, 50, 10, five, 30)
            << Frames{{5, 55, 190, 30}, {5, 95, 190, 30}, {5, 135, 190, 30}};
        // Unlike the vertical stack, nothing is stretched across the axis: the items stay 20 high
        // although 90 is free.
        QTest::newRow("horizontal stack")
            << ViewArrayLayout::stack(LayoutAxis::horizontal, three, {300, 100}, 0, 10, five, std::nullopt)
            << Frames{{5, 5, 40, 20}, {55, 5, 40, 20}, {105, 5, 40, 20}};
        // Two columns share 210 - 10 - 10 = 190, which is 95 each. Five items need three rows,
        // which share 320 - 10 - 20 = 290, about 96.67 each, so the second row starts at 5 + 96.67
        // + 10 = 111.67.
        QTest::newRow("grid of 5 by 2, shared height")
            << ViewArrayLayout::grid(QList<QSizeF>(5, QSizeF(10, 10)), {210, 320}, 0, 10, 10, 2, five,
                                     std::nullopt)
            << Frames{{5, 5, 95, 96.6666667},
                      {110, 5, 95, 96.6666667},
                      {5, 111.6666667, 95, 96.6666667},
                      {110, 111.6666667, 95, 96.6666667},
                      {5, 218.3333333, 95, 96.6666667}};
        QTest::newRow("grid with item height")
            << ViewArrayLayout::grid(QList<QSizeF>(3, QSizeF(10, 10)), {210, 320}, 0, 10, 10, 2, five, 40)
            << Frames{{5, 5, 95, 40}, {110, 5, 95, 40}, {5, 55, 95, 40}};
        // Two items do not fill a row of three columns, so they keep their width of 30 and the
        // second starts at 5 + 30 + 10 = 45.
        QTest::newRow("grid shorter than a row keeps the items' width")
            << ViewArrayLayout::grid(QList<QSizeF>(2, QSizeF(30, 10)), {210, 320}, 0, 10, 10, 3, five, 40)
            << Frames{{5, 5, 30, 40}, {45, 5, 30, 40}};
        // Two items and a gap take 90 of 100. The third would end at 140, so it starts a new row
        // at 30 + 10 = 40.
        QTest::newRow("flow wraps when the row is full")
            << ViewArrayLayout::flow({40, 40, 40}, 0, 10, 10, 100, 30, {})
            << Frames{{0, 0, 40, 30}, {50, 0, 40, 30}, {0, 40, 40, 30}};
        // 45 + 10 + 45 is exactly 100, and reaching the limit does not wrap.
        QTest::newRow("flow: an item ending exactly at the edge stays")
            << ViewArrayLayout::flow({45, 45}, 0, 10, 10, 100, 30, {})
            << Frames{{0, 0, 45, 30}, {55, 0, 45, 30}};
        // Between the insets 110 - 10 = 100 is free, so 500 is cut to 100 and moves to a row of
        // its own at 5 + 30 + 10 = 45.
        QTest::newRow("flow clamps a wide item") << ViewArrayLayout::flow({30, 500}, 0, 10, 10, 110, 30, five)
                                                 << Frames{{5, 5, 30, 30}, {5, 45, 100, 30}};
        QTest::newRow("a single view gets nothing")
            << ViewArrayLayout::stack(LayoutAxis::vertical, {QSizeF(1, 1)}, {10, 10}, 0, 0, {}, std::nullopt)
            << Frames{};
        QTest::newRow("grid without columns gets nothing")
            << ViewArrayLayout::grid(three, {100, 100}, 0, 0, 0, 0, {}, std::nullopt) << Frames{};
    }

    void layoutTable() {
        QFETCH(Frames, actual);
        QFETCH(Frames, expected);
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i) {
            const QRectF a = actual.at(i), e = expected.at(i);
            // The expected thirds are rounded decimals, so the frames are compared with a
            // tolerance rather than exactly.
            QVERIFY2(qAbs(a.x() - e.x()) < 0.01 && qAbs(a.y() - e.y()) < 0.01 &&
                         qAbs(a.width() - e.width()) < 0.01 && qAbs(a.height() - e.height()) < 0.01,
                     qPrintable(QStringLiteral("item %1").arg(i)));
        }
    }

    void stackOnWidgetsFollowsTheSuperview() {
        QWidget parent;
        parent.resize(200, 300);
        parent.show();
        const QList<QWidget *> views = children(&parent, 3, QSize(40, 20));
        ConstraintArrayDSL(views).distributeViewsAlong(LayoutAxis::vertical, 10, {5, 5, 5, 5});
        QCOMPARE(views[0]->geometry(), QRect(5, 5, 190, 20));
        QCOMPARE(views[2]->geometry(), QRect(5, 65, 190, 20));
        for (QWidget *v : views)
            QCOMPARE(v->geometry().center().x(), parent.rect().center().x());
        // The layout stays tied to the superview: no second call is made, yet the width becomes
        // 400 - 10 = 390.
        parent.resize(400, 300);
        QCOMPARE(views[1]->geometry(), QRect(5, 35, 390, 20));
    }

    void gridUnderATopView() {
        QWidget parent;
        parent.resize(210, 320);
        parent.show();
        auto *header = new QWidget(&parent);
        header->setGeometry(0, 0, 210, 50);
        const QList<QWidget *> views = children(&parent, 5, QSize(10, 10));
        ConstraintArrayDSL(views).distributeSudokuViews(10, 10, 2, {5, 5, 5, 5}, std::nullopt, header);
        // Row 0 starts under the header; the last row reaches the bottom inset.
        QCOMPARE(views[0]->y(), 55);
        // QRect::bottom() is one less than top plus height, hence the + 1. The rows share 320 - 50
        // - 10 - 20 = 240, 80 each, so the third runs from 235 to 315.
        QCOMPARE(views[4]->geometry().bottom() + 1, 315);
        QCOMPARE(views[4]->x(), 5);
        QCOMPARE(views[4]->size(), views[0]->size());
    }

    void listsThatCannotBeLaidOutAreLeftAlone() {
        QWidget a, b;
        auto *x = new QWidget(&a);
        auto *y = new QWidget(&b);
        x->setGeometry(1, 2, 3, 4);
        y->setGeometry(5, 6, 7, 8);
        QVERIFY(!ConstraintArrayDSL::commonSuperview({x, y}));
        // Three calls must change nothing: views with different parents, a single view, and two
        // siblings given a list of just one number.
        ConstraintArrayDSL({x, y}).distributeViewsAlong(LayoutAxis::horizontal, 10, {});
        ConstraintArrayDSL({x}).distributeSudokuViews(1, 1, 2, {});
        QWidget p;
        auto *u = new QWidget(&p);
        auto *v = new QWidget(&p);
        u->setGeometry(1, 1, 1, 1);
        ConstraintArrayDSL({u, v}).distributeDetermineWidthViews(1, 1, 100, {10}, 10, {});
        QCOMPARE(ConstraintArrayDSL::commonSuperview({u, v}), &p);
        QCOMPARE(x->geometry(), QRect(1, 2, 3, 4));
        QCOMPARE(y->geometry(), QRect(5, 6, 7, 8));
        QCOMPARE(u->geometry(), QRect(1, 1, 1, 1));
    }
};

VELQO_TEST(TestViewArrays)
#include "TestViewArrays.moc"
