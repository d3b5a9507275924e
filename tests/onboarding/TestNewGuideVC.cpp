#include <QPushButton>
#include <QTest>

#include "uikit/PageHooks.h"
#include "onboarding/NewGuideVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ImageView.h"
#include "uikit/MainWindow.h"
#include "uikit/PaginationView.h"

// The onboarding slides in the main window: paging by the next button and the dots, the one
// hand-over by skip or by next on the last slide, and the window held still while they show.
class TestNewGuideVC : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    int handOvers = 0;
    std::function<void()> savedHook;

    NewGuideVC *showGuide() {
        auto *guide = new NewGuideVC;
        window->setContentViewController(guide);
        window->show();
        return QTest::qWaitForWindowExposed(window.get()) ? guide : nullptr;
    }

    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

    // What the window shows at the middle of a view of the guide.
    static QColor shownAt(NewGuideVC *guide, QWidget *view, QPoint offset = {}) {
        const QImage shot = guide->grab().toImage();
        const QPoint p = view->mapTo(guide, view->rect().center() + offset) * shot.devicePixelRatio();
        return shot.pixelColor(p);
    }

private Q_SLOTS:
    void init() {
        handOvers = 0;
        savedHook = PageHooks::shared().showSignInOrHome;
        PageHooks::shared().showSignInOrHome = [this] { ++handOvers; };
        window = std::make_unique<MainWindow>(QSize(1000, 500));
        MainWindow::setShared(window.get());
    }

    void cleanup() {
        PageHooks::shared().showSignInOrHome = savedHook;
        MainWindow::setShared(nullptr);
        window.reset();
        TestHelpers::drainMainQueue(20);
    }

    // Next shows the second slide and moves the dot; next there hands over once, without
    // changing the slide; later clicks do nothing.
    void nextThroughTheSlides() {
        NewGuideVC *guide = showGuide();
        QVERIFY(guide);
        QVERIFY(guide->slide1View()->isVisible() && !guide->slide2View()->isVisible());
        QCOMPARE(guide->nextButton()->imageName(), QString("guide_page1_next"));
        // The next button is drawn green.
        QCOMPARE(shownAt(guide, guide->nextButton(), QPoint(-100, 0)), QColor("#10b981"));
        click(guide->nextButton());
        QCOMPARE(guide->currentSlideIndex, 1);
        QVERIFY(!guide->slide1View()->isVisible() && guide->slide2View()->isVisible());
        QCOMPARE(guide->paginationView()->currentPage(), 1);
        QCOMPARE(guide->nextButton()->imageName(), QString("guide_page2_next"));
        QCOMPARE(handOvers, 0);
        // The second slide's feature pictures show on a grab: not the white background.
        QWidget *firstFeature = guide->slide2View()->findChildren<ImageView *>().value(0);
        QVERIFY(firstFeature);
        QCOMPARE(firstFeature->size(), QSize(220, 80));
        QVERIFY(shownAt(guide, firstFeature, QPoint(-70, 0)) != QColor(Qt::white));
        click(guide->nextButton());
        QCOMPARE(handOvers, 1);
        QVERIFY(guide->isNavigating);
        QCOMPARE(guide->currentSlideIndex, 1);
        click(guide->nextButton());
        click(guide->skipButton());
        QCOMPARE(handOvers, 1);
    }

    // The first dot brings back the first slide and its next picture; next goes on again.
    void dotsPageBack() {
        NewGuideVC *guide = showGuide();
        QVERIFY(guide);
        click(guide->nextButton());
        PaginationView *dots = guide->paginationView();
        QTest::mouseClick(dots->dotViews().at(0), Qt::LeftButton);
        QCOMPARE(guide->currentSlideIndex, 0);
        QVERIFY(guide->slide1View()->isVisible() && !guide->slide2View()->isVisible());
        QCOMPARE(guide->nextButton()->imageName(), QString("guide_page1_next"));
        QCOMPARE(dots->currentPage(), 0);
        click(guide->nextButton());
        QCOMPARE(guide->currentSlideIndex, 1);
        QCOMPARE(handOvers, 0);
    }

    // Skip hands over at once from the first slide; the window may move again once the guide
    // has gone, and a new guide starts on the first slide.
    void skipAndTheWindowDrag() {
        NewGuideVC *guide = showGuide();
        QVERIFY(guide);
        QVERIFY(!window->isMovableByWindowBackground());
        click(guide->skipButton());
        QCOMPARE(handOvers, 1);
        QVERIFY(!guide->slide2View()->isVisible());
        click(guide->skipButton());
        QCOMPARE(handOvers, 1);
        window->setContentViewController(new QWidget);
        QVERIFY(window->isMovableByWindowBackground());
        NewGuideVC *again = showGuide();
        QVERIFY(again);
        QCOMPARE(again->currentSlideIndex, 0);
        QVERIFY(!again->isNavigating);
        QVERIFY(!window->isMovableByWindowBackground());
    }
};

VELQO_TEST(TestNewGuideVC)
#include "TestNewGuideVC.moc"
