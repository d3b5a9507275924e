#include <QLabel>
#include <QPointer>
#include <QTest>

#include "UiTestUtil.h"
#include "platform/dispatch/MainQueue.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomSuccessTipView.h"
#include "uikit/CustomTipView.h"
#include "uikit/EdgePin.h"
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

    void textTipDefaultsToItsSmallBox() {
        CustomTipView tip;
        QCOMPARE(tip.tipLab()->text(), QString("提示"));
        tip.resize(600, 400);
        tip.tipLab()->setText("已删除");
        tip.layoutNow();
        QCOMPARE(tip.bgView()->size(), QSize(130, 40));
        QCOMPARE(tip.tipLab()->geometry(), tip.bgView()->rect());
    }

    // The box takes its message's size within the host: a short message on one line, a long
    // one in balanced lines cut after a few, markup never drawn nor shown as tags.
    void textTipFitsItsMessage_data() {
        QTest::addColumn<QSize>("host");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("shown"); // the text shown, lines joined; "" to skip
        QTest::newRow("short, one line")
            << QSize(600, 400) << "图片不完整，无法读取" << 1 << "图片不完整，无法读取";
        QTest::newRow("two sentences, balanced")
            << QSize(600, 400) << "网络连接失败，请检查网络设置后重试。如果问题仍然存在，请联系客服获取帮助。"
            << 2 << "";
        QTest::newRow("a narrow window") << QSize(220, 300) << "上传失败：未返回任务编号" << 2 << "";
        QTest::newRow("markup") << QSize(600, 400) << "<b>上传失败</b>：<i>未返回</i>任务编号" << 1
                                << "上传失败：未返回任务编号";
        QTest::newRow("3,000 characters from a server")
            << QSize(600, 400) << "<b>错误</b>" + QString(3000, QChar(0x9519)) << CustomTipView::kMaxLines
            << "";
    }
    void textTipFitsItsMessage() {
        QFETCH(QSize, host);
        QFETCH(QString, message);
        QFETCH(int, lines);
        QFETCH(QString, shown);
        QWidget window;
        window.resize(host);
        window.show();
        TipTool::shared().show(&window, message, 60000);
        CustomTipView *tip = TipTool::shared().tipView();
        QLabel *label = tip->tipLab();
        const QStringList shownLines = label->text().split(QLatin1Char('\n'));
        QCOMPARE(int(shownLines.size()), lines);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(!label->text().contains(QLatin1Char('<')));
        if (!shown.isEmpty())
            QCOMPARE(label->text().remove(QLatin1Char('\n')), shown);
        if (message.size() > 1000)
            QVERIFY(label->text().endsWith(QChar(0x2026)));
        // Balanced: no line much shorter than the others.
        if (lines == 2 && message.size() < 100)
            QVERIFY2(qAbs(shownLines.at(0).size() - shownLines.at(1).size()) <= 3, qPrintable(label->text()));
        // Inside the host, the whole text inside the box.
        const QRect box(tip->bgView()->mapTo(&window, QPoint()), tip->bgView()->size());
        QVERIFY2(window.rect().contains(box), qPrintable(QStringLiteral("box %1 wide").arg(box.width())));
        QVERIFY(label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height());
        EdgePin::removeFromSuperview(tip);
    }

    // The notice shows a long message in at most three plain lines, its button on the panel.
    void noticeCutsALongMessage() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        TipAlertView::shared().showTip(&window, "<b>失败</b>" + QString(3000, QChar(0x9519)), "确定");
        HomeTipNoView *tip = TipAlertView::shared().tipView();
        const QString text = tip->tipLab()->text();
        QVERIFY(text.split(QLatin1Char('\n')).size() <= HomeTipNoView::kMaxLines);
        QVERIFY(!text.contains(QLatin1Char('<')));
        QVERIFY(text.startsWith("失败"));
        QVERIFY(text.endsWith(QChar(0x2026)));
        QVERIFY(tip->bgView()->rect().contains(tip->tipLab()->geometry()));
        QVERIFY(tip->bgView()->rect().contains(tip->sureBtn()->geometry()));
        QVERIFY(tip->tipLab()->geometry().bottom() < tip->sureBtn()->geometry().top());
    }
};

VELQO_TEST(TestTipPresenters)
#include "TestTipPresenters.moc"
