/*
 * Turns pointer entry, pointer exit and clicks on a widget into callbacks and visual effects, and
 * checks the result. A tracker child covers its host and reports true when the pointer is in and
 * false when it is out; hover effects react to entering and leaving by drawing on a layer that is
 * made on demand. Some tests send enter and leave events straight to the host, while the click
 * tests first wait for an exposed window and then press through its child widgets. The callbacks
 * write into locals of the running test, which the checks then read.
 */
#include <QCursor>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>

#include "UiTestUtil.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/BlockTap.h"
#include "uikit/BlockTap1.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/HoverEffect.h"
#include "uikit/MouseTracker.h"
#include "uikit/ViewLayer.h"

class TestTracking : public QObject {
    Q_OBJECT

    static void enter(QWidget *w) {
        // The event is built by hand and delivered at once, so tests using it depend neither on
        // the real pointer nor on a shown window. The three points are the local, scene and global
        // position.
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)));
        QCoreApplication::sendEvent(w, &e);
    }
    static void leave(QWidget *w) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(w, &e);
    }

private Q_SLOTS:
    void trackerIsOneCoveringChild() {
        QWidget host;
        host.resize(200, 100);
        host.show();
        MouseTracker *t = MouseTracker::of(&host);
        // Asking a second time hands back the existing tracker, so repeated use does not stack
        // trackers over one host.
        QCOMPARE(MouseTracker::of(&host), t);
        QCOMPARE(host.findChildren<MouseTracker *>().size(), 1);
        QCOMPARE(t->geometry(), host.rect());
        host.resize(300, 150);
        QCOMPARE(t->geometry(), host.rect());
    }

    void hoverReportsAndOnlyTheLastHandlerListens() {
        QWidget host;
        host.resize(200, 100);
        QList<bool> first, second;
        onHover(&host, {}, [&](bool in) { first.append(in); });
        // A second registration on the same host replaces the first handler instead of joining it:
        // `first` stays empty, while `second` gets true on entering and false on leaving.
        onHover(&host, {}, [&](bool in) { second.append(in); });
        enter(&host);
        leave(&host);
        QVERIFY(first.isEmpty());
        QCOMPARE(second, QList<bool>({true, false}));
    }

    void clicksReportExitOnlyWithDownAsExit_data() {
        QTest::addColumn<bool>("downAsExit");
        QTest::newRow("empty option") << false;
        QTest::newRow("downAsExit") << true;
    }

    void clicksReportExitOnlyWithDownAsExit() {
        QFETCH(bool, downAsExit);
        QWidget host;
        host.resize(200, 100);
        auto *button = new QPushButton("inside", &host);
        button->setGeometry(10, 10, 80, 30);
        int buttonClicks = 0;
        connect(button, &QPushButton::clicked, [&] { ++buttonClicks; });
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QList<bool> seen;
        onHover(&host, downAsExit ? MouseTrackOption(::downAsExit) : MouseTrackOption(),
                [&](bool in) { seen.append(in); });
        QTest::mouseMove(button, QPoint(5, 5));
        // Moving onto the button may already have reported an entry; clearing the list leaves just
        // what the click itself causes.
        seen.clear();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5));
        // The tracker lies over the host without taking its clicks.
        QCOMPARE(buttonClicks, 1);
        // With downAsExit the press counts as leaving and gives one false, and the release adds no
        // true after it.
        QCOMPARE(seen, downAsExit ? QList<bool>({false}) : QList<bool>());
    }

    void geometryChangeReportsTheCurrentState() {
        QWidget host;
        host.resize(200, 100);
        host.move(100, 100);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCursor::setPos(host.mapToGlobal(QPoint(50, 50)));
        if (!host.rect().contains(host.mapFromGlobal(QCursor::pos())))
            QSKIP("this platform does not move the pointer");
        QList<bool> seen;
        onHover(&host, {}, [&](bool in) { seen.append(in); });
        // The event loop does not run between moving the pointer and resizing, so the report comes
        // from the geometry change: (50, 50) lies inside 260x120 and gives true, and later (-40,
        // -40) lies outside and gives false.
        host.resize(260, 120);
        QCOMPARE(seen, QList<bool>({true}));
        QCursor::setPos(host.mapToGlobal(QPoint(-40, -40)));
        host.resize(240, 120);
        QCOMPARE(seen, QList<bool>({true, false}));
    }

    void hoverEffectsFollowTheirOrder_data() {
        QTest::addColumn<bool>("radiusFirst");
        QTest::newRow("corner radius, then background") << true;
        QTest::newRow("background, then corner radius") << false;
    }

    void hoverEffectsFollowTheirOrder() {
        QFETCH(bool, radiusFirst);
        QWidget host;
        host.resize(120, 40);
        const QColor c(10, 20, 30);
        const QList<HoverEffect> effects =
            radiusFirst ? QList<HoverEffect>{HoverEffect::cornerRadius(8), HoverEffect::background(c)}
                        : QList<HoverEffect>{HoverEffect::background(c), HoverEffect::cornerRadius(8)};
        hoverEffects(&host, effects);
        // Registering effects makes no layer yet; the first entry does.
        QVERIFY(!hoverLayer(&host));
        enter(&host);
        QWidget *layer = hoverLayer(&host);
        QVERIFY(layer);
        QCOMPARE(layer->geometry(), host.rect());
        QCOMPARE(ViewLayer::existing(layer)->backgroundColor(), c);
        // Effects run in list order. A corner radius placed before the background finds no layer
        // to round on the first entry, so it stays 0; placed after it, it gives 8.
        QCOMPARE(ViewLayer::existing(layer)->cornerRadius(), radiusFirst ? 0.0 : 8.0);
        leave(&host);
        QCOMPARE(hoverLayer(&host), layer);
        QCOMPARE(ViewLayer::existing(layer)->backgroundColor(), QColor(Qt::transparent));
        QCOMPARE(ViewLayer::existing(layer)->cornerRadius(), 0.0);
        enter(&host);
        // Leaving reset the layer but kept it, so on the second entry the radius applies in both
        // orders.
        QCOMPARE(ViewLayer::existing(layer)->cornerRadius(), 8.0);
        // The layer kept the size the host had when it was made.
        host.resize(300, 60);
        QCOMPARE(layer->size(), QSize(120, 40));
    }

    void recognisersFireOnClicksIncludingTheirChildren() {
        QWidget window;
        window.resize(300, 200);
        auto *view = new QWidget(&window);
        view->setGeometry(20, 20, 200, 100);
        auto *label = new QLabel("title", view);
        label->setGeometry(10, 10, 100, 30);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        int windowPresses = 0;
        auto *tap = new BlockTap(view);
        ClickRecognizer *seenBy = nullptr;
        tap->tapAction = [&](ClickRecognizer *r) { seenBy = r; };
        auto *target = new BlockTap1(&window);
        int targetRuns = 0;
        target->tapAction = [&](ClickRecognizer *) { ++targetRuns; };
        target->attachTo(view);
        new ClickRecognizer(&window, [&](ClickRecognizer *) { ++windowPresses; });

        // Window point (40, 40) is (20, 20) in the view and (10, 10) in the label, so the press
        // has to travel up from the label to reach the view's recognisers.
        clickAt(&window, QPoint(40, 40)); // on the label inside the view
        QCOMPARE(seenBy, tap);
        QCOMPARE(targetRuns, 1);
        QCOMPARE(windowPresses, 0); // the view's recognisers took the click
        clickAt(&window, QPoint(280, 180));
        QCOMPARE(windowPresses, 1);

        // A press that is released outside the view is no click.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(5, 5));
        // The view is 200 wide, so x = 250 lies beyond its right edge.
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(250, 5));
        QCOMPARE(targetRuns, 1);

        // Without an action nothing happens and nothing fails.
        tap->tapAction = nullptr;
        // The second recogniser on the same view still runs, which takes its count from 1 to 2.
        clickAt(&window, QPoint(40, 40));
        QCOMPARE(targetRuns, 2);
    }
};

VELQO_TEST(TestTracking)
#include "TestTracking.moc"
