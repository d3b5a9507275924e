/*
 * Tests the row of page dots by itself and then inside the onboarding window. The current page's
 * dot is a wide green bar and the others are small and grey, so a page change alters widths,
 * colours and positions. Clicks go to the dots themselves, and their effect is read from the
 * current page, the delegate or the visible slide.
 */
#include <QTest>

#include "onboarding/NewGuideVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/PaginationView.h"
#include "uikit/PaginationViewDelegate.h"

namespace {
// Keeps every reported page in order, so repeated reports show up as well.
struct RecordingDelegate : PaginationViewDelegate {
    QList<int> pages;
    void didSelectPage(int index) override { pages.append(index); }
};
const QColor green("#10b981");
const QColor grey("#cbd5e1");
} // namespace

class TestPageDots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sizeFollowsThePageCount_data() {
        // The current dot is 24 wide, and each further one adds a gap of 8 and a width of 8: five
        // pages give 24 + 4 × 16 = 88. With no pages the size is still 8 × 8.
        QTest::addColumn<int>("pages");
        QTest::addColumn<QSize>("size");
        QTest::newRow("two") << 2 << QSize(40, 8);
        QTest::newRow("one") << 1 << QSize(24, 8);
        QTest::newRow("none") << 0 << QSize(8, 8);
        QTest::newRow("five") << 5 << QSize(88, 8);
    }

    void sizeFollowsThePageCount() {
        QFETCH(int, pages);
        QFETCH(QSize, size);
        PaginationView view(pages);
        QCOMPARE(view.size(), size);
        QCOMPARE(view.dotViews().size(), pages);
        if (pages > 0) {
            QCOMPARE(view.dotViews().first()->geometry(), QRect(0, 0, 24, 8));
            QCOMPARE(view.dotColor(0), green);
        }
    }

    void movingToAPageAnimatesToItsLayout() {
        PaginationView view(2);
        // The second dot starts after the wide first one and the gap: 24 + 8 = 32. Once it is
        // current, it starts at 8 + 8 = 16.
        QCOMPARE(view.dotViews()[1]->geometry(), QRect(32, 0, 8, 8));
        QCOMPARE(view.dotColor(1), grey);

        view.setCurrentPage(1, true);
        // Widths and colours change at once; the frames move inside the animation.
        QCOMPARE(view.currentPage(), 1);
        QCOMPARE(view.dotWidth(0), 8);
        QCOMPARE(view.dotWidth(1), 24);
        QCOMPARE(view.dotColor(0), grey);
        QCOMPARE(view.dotColor(1), green);
        QVERIFY(view.isAnimating());
        QVERIFY(TestHelpers::waitUntil([&] { return !view.isAnimating(); }));
        QCOMPARE(view.dotViews()[0]->geometry(), QRect(0, 0, 8, 8));
        QCOMPARE(view.dotViews()[1]->geometry(), QRect(16, 0, 24, 8));
        QCOMPARE(view.size(), QSize(40, 8));

        // With two pages only 0 and 1 are valid; 2 and -1 are ignored and page 1 stays current.
        view.setCurrentPage(2, false);
        view.setCurrentPage(-1, false);
        QCOMPARE(view.currentPage(), 1);
        QCOMPARE(view.dotColor(1), green);
    }

    void clickingADotReportsItsPage() {
        QWidget window;
        auto *view = new PaginationView(2, &window);
        view->move(10, 10);
        window.resize(100, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(view->dotViews()[1], Qt::LeftButton);
        QCOMPARE(view->currentPage(), 1); // no delegate: the dot still moves
        RecordingDelegate delegate;
        view->delegate = &delegate;
        QTest::mouseClick(view->dotViews()[0], Qt::LeftButton);
        // Lets the dots reach their final frames before the next click.
        QVERIFY(TestHelpers::waitUntil([&] { return !view->isAnimating(); }));
        // This dot is already current, yet the click is reported again, which accounts for the
        // second 0.
        QTest::mouseClick(view->dotViews()[0], Qt::LeftButton);
        QCOMPARE(delegate.pages, QList<int>({0, 0}));
        QCOMPARE(view->currentPage(), 0);
    }

    void onboardingFollowsTheDots() {
        NewGuideVC guide;
        guide.show();
        QVERIFY(QTest::qWaitForWindowExposed(&guide));
        PaginationView *dots = guide.paginationView();
        // Asking again must return the same object, since the test holds on to this pointer.
        QCOMPARE(guide.paginationView(), dots);
        QCOMPARE(dots->totalPages(), 2);
        QVERIFY(guide.slide1View()->isVisible());
        QVERIFY(!guide.slide2View()->isVisible());
        QTest::mouseClick(dots->dotViews()[1], Qt::LeftButton);
        QCOMPARE(guide.currentSlideIndex, 1);
        QVERIFY(!guide.slide1View()->isVisible());
        QVERIFY(guide.slide2View()->isVisible());
        QCOMPARE(dots->currentPage(), 1);
    }
};

VELQO_TEST(TestPageDots)
#include "TestPageDots.moc"
