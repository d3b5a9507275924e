#include <QPointer>
#include <QTest>

#include "UiTestUtil.h"
#include "platform/dispatch/MainQueue.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomSuccessTipView.h"
#include "uikit/CustomTipView.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/TipAlertView.h"
#include "uikit/TipTool.h"

using TestHelpers::waitUntil;

class TestTipPresenters : public QObject {
    Q_OBJECT

    static QPoint centreOf(QWidget *w, QWidget *in) { return w->mapTo(in, w->rect().center()); }

private Q_SLOTS:
    void cleanup() {
        TipAlertView::shared().sureTip();
        TipAlertView::shared().sureTip1();
    }

    void tipCoversTheSuperviewAndSwallowsClicks() {
        CoveredWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TipAlertView::shared().showTip(w.button, "请上传图片", "确定");
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        QCOMPARE(tip->parentWidget(), &w.window);
        QCOMPARE(tip->geometry(), w.window.rect());
        QCOMPARE(tip->tipLab()->text(), QString("请上传图片"));
        QCOMPARE(tip->sureBtn()->titleLab()->text(), QString("确定"));
        QVERIFY(tip->isVisible());

        // The panel is 397 × 255 in the middle; clicks on it change nothing and reach nothing.
        QCOMPARE(tip->bgView()->size(), QSize(397, 255));
        QCOMPARE(tip->bgView()->geometry().center(), tip->rect().center());
        clickAt(&w.window, centreOf(tip->tip1Lab(), &w.window));
        clickAt(&w.window, tip->bgView()->geometry().topLeft() + QPoint(200, 5));
        QVERIFY(tip->isVisible());
        QCOMPARE(w.buttonClicks, 0);

        // The host grows: the notice follows it.
        w.window.resize(900, 700);
        QCOMPARE(tip->geometry(), w.window.rect());

        clickAt(&w.window, centreOf(tip->sureBtn(), &w.window));
        QVERIFY(!tip->parentWidget());
        QCOMPARE(w.buttonClicks, 0);
    }

    void tipOnAViewWithoutSuperviewCoversTheViewItself() {
        QWidget lone;
        lone.resize(500, 400);
        lone.show();
        TipAlertView::shared().showTip(&lone, "a", "b");
        QCOMPARE(TipAlertView::shared().tipView()->parentWidget(), &lone);
        QCOMPARE(TipAlertView::shared().tipView()->geometry(), lone.rect());
    }

    void secondTipMovesTheSameNotice() {
        QWidget first, second;
        auto *a = new QWidget(&first);
        auto *b = new QWidget(&second);
        first.resize(600, 400);
        second.resize(700, 500);
        first.show();
        second.show();
        TipAlertView::shared().showTip(a, "first", "ok");
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        TipAlertView::shared().showTip(b, "second", "ok");
        QCOMPARE(TipAlertView::shared().tipView(), tip);
        QCOMPARE(tip->parentWidget(), &second);
        QCOMPARE(tip->tipLab()->text(), QString("second"));
        QVERIFY(first.findChildren<HomeTipNoView *>().isEmpty());
        // Resizing the old host no longer moves it.
        first.resize(300, 300);
        QCOMPARE(tip->geometry(), second.rect());
        TipAlertView::shared().sureTip();
        QVERIFY(!tip->parentWidget());
    }

    void successButtonRemovesOnlyTheSuccessNotice() {
        CoveredWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TipAlertView::shared().showTip(w.button, "tip", "确定");
        TipAlertView::shared().showSuccess(w.button, "导出成功", "确定");
        CustomSuccessTipView *success = TipAlertView::shared().suceessView();
        QCOMPARE(success->tipLab()->text(), QString("导出成功"));
        QCOMPARE(success->geometry(), w.window.rect());
        // The success panel swallows clicks on its dimmed area instead of closing.
        clickAt(&w.window, QPoint(5, 5));
        QVERIFY(success->parentWidget());
        clickAt(&w.window, centreOf(success->sureBtn(), &w.window));
        QVERIFY(!success->parentWidget());
        QCOMPARE(TipAlertView::shared().tipView()->parentWidget(), &w.window);
        QCOMPARE(w.buttonClicks, 0);
    }

    void tipBackdropAndCloseImageDismiss_data() {
        QTest::addColumn<bool>("viaClose");
        QTest::newRow("backdrop") << false;
        QTest::newRow("close image") << true;
    }

    void tipBackdropAndCloseImageDismiss() {
        QFETCH(bool, viaClose);
        CoveredWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TipAlertView::shared().showTip(w.button, "x", "确定");
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        clickAt(&w.window, viaClose ? centreOf(tip->closeImg(), &w.window) : QPoint(10, 10));
        QVERIFY(!tip->parentWidget());
        QCOMPARE(w.buttonClicks, 0);
    }

    void transientTipGoesAfterOneSecond() {
        CoveredWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        TipTool::shared().show(w.button, "已删除");
        CustomTipView *tip = TipTool::shared().tipView();
        // A look half-way through the second, on a timer due before the removal's: timers run
        // in the order they are due, even when a busy machine holds the loop up past both.
        QPointer<QWidget> halfway;
        bool looked = false;
        mainQueue().after(500, &w.window, [&] {
            halfway = tip->parentWidget();
            looked = true;
        });
        // Over the given view itself, not its superview.
        QCOMPARE(tip->parentWidget(), w.button);
        QCOMPARE(tip->geometry(), w.button->rect());
        QCOMPARE(tip->tipLab()->text(), QString("已删除"));
        QCOMPARE(tip->bgView()->size(), QSize(130, 40));
        clickAt(&w.window, QPoint(400, 300));
        clickAt(&w.window, QPoint(5, 5));
        QCOMPARE(w.buttonClicks, 0);
        QVERIFY(waitUntil([&] { return looked; }));
        QCOMPARE(halfway.data(), w.button);
        QVERIFY(waitUntil([&] { return !tip->parentWidget(); }));
    }

    void secondTransientTipIsTakenDownByTheFirstRemoval() {
        QWidget host;
        host.resize(300, 200);
        host.show();
        CustomTipView *tip = TipTool::shared().tipView();
        // Timers run in the order they are due, even when a busy machine holds the loop up: the
        // second tip comes 600 ms after the first; at 1400 ms the first removal (due at 1000 ms)
        // has run and the second's own (due 1000 ms after the second, 1600 ms at the earliest)
        // has not.
        TipTool::shared().show(&host, "one");
        QString secondText;
        QWidget *secondOn = nullptr;
        bool goneAt1400 = false;
        bool looked = false;
        mainQueue().after(600, &host, [&] {
            TipTool::shared().show(&host, "two");
            secondText = tip->tipLab()->text();
            secondOn = tip->parentWidget();
        });
        mainQueue().after(1400, &host, [&] {
            goneAt1400 = !tip->parentWidget();
            looked = true;
        });
        QVERIFY(waitUntil([&] { return looked; }));
        QCOMPARE(secondText, QString("two"));
        QCOMPARE(secondOn, &host);
        QVERIFY(goneAt1400);
    }

    void textTipDefaultsAndLongMessageWraps() {
        CustomTipView tip;
        QCOMPARE(tip.tipLab()->text(), QString("提示"));
        tip.resize(600, 400);
        tip.tipLab()->setText("这是一条很长很长的提示信息，会在一百三十点宽的黑框内换行显示");
        tip.layoutNow();
        const QRect box = tip.bgView()->geometry();
        const QRect label = tip.tipLab()->geometry();
        QCOMPARE(label.width(), 130);
        QCOMPARE(label.left(), box.left());
        QVERIFY(label.height() > 40);
        QVERIFY(qAbs(label.center().y() - box.center().y()) <= 1);
    }
};

VELQO_TEST(TestTipPresenters)
#include "TestTipPresenters.moc"
