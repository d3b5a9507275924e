/*
 * Checks the shared progress HUD and the toasts shown through it. The panel layout is tested as
 * plain arithmetic on given sizes, while other tests drive the one shared HUD over a real
 * container widget. Because that HUD outlives a single test, init gives it a fresh container and
 * plain settings, and cleanup hides it before the container is deleted. An observer collects the
 * posted notifications in m_posted, where tests check their order and repetition. Tests of fades
 * and delayed hides run the event loop before they look at the result.
 */
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "platform/notify/NotificationCenter.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressHUD.h"
#include "uikit/Toast.h"

namespace {

// A container that records the presses that reach it.
class Container : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

} // namespace

class TestProgressHUD : public QObject {
    Q_OBJECT
private:
    // Made in init and deleted by hand in cleanup; it is the HUD's parent widget while the HUD is
    // shown.
    Container *m_container = nullptr;
    QObject *m_observer = nullptr;
    // Notification names in the order they arrived, without their common prefix.
    QStringList m_posted;

    ProgressHUD &hud() { return ProgressHUD::shared(); }

private Q_SLOTS:
    void init() {
        m_container = new Container;
        m_container->resize(1000, 500);
        m_container->show();
        hud().containerView = m_container;
        // Settings on the shared HUD would carry over from one test to the next, so they are put
        // back here. completionHandler is not among them: a test that sets it has to clear it
        // itself.
        hud().dismissible = false;
        hud().maskType = {};
        hud().position = ProgressHUDPosition::bottom;
        m_posted.clear();
        m_observer = new QObject;
        for (const char *name :
             {"ProgressHUD.willAppear", "ProgressHUD.didAppear", "ProgressHUD.willDisappear",
              "ProgressHUD.didDisappear", "ProgressHUD.didReceiveMouseDownEvent"}) {
            NotificationCenter::defaultCenter().addObserver(m_observer, name, [this](const Notification &n) {
                // On a mismatch QCOMPARE returns from this lambda only: the failure is recorded
                // and the name is not appended.
                QCOMPARE(n.object, &hud());
                // "ProgressHUD." is 12 characters long, so "ProgressHUD.didAppear" is kept as
                // "didAppear".
                m_posted << n.name.mid(12);
            });
        }
    }

    void cleanup() {
        // Hiding comes first because it takes the HUD out of the container. Deleting the container
        // with the HUD still in it would delete the shared HUD too, as Qt deletes child widgets
        // with their parent.
        hud().hide(false);
        delete m_observer;
        delete m_container;
    }

    void panelGeometry_data() {
        QTest::addColumn<int>("mode"); // 0 text, 1 spinner, 2 drawn icon
        QTest::addColumn<QSizeF>("label");
        QTest::addColumn<int>("position");
        QTest::addColumn<QRectF>("panel");

        const auto bottom = int(ProgressHUDPosition::bottom);
        // Empty text: the panel is two margins square.
        QTest::newRow("empty text") << 0 << QSizeF() << bottom << QRectF(482, 332, 36, 36);
        // Text: label + 10, two margins around; W 1000, H 500, panel centred 100 below the middle.
        QTest::newRow("text") << 0 << QSizeF(100, 22) << bottom << QRectF(427, 321, 146, 58);
        // The offset from the middle is H / 5 = 100, so the panel centre is at 250 - 100 = 150
        // here and at 250 in the next row. With a height of 58 the top edges are 150 - 29 = 121
        // and 250 - 29 = 221.
        QTest::newRow("text top") << 0 << QSizeF(100, 22) << int(ProgressHUDPosition::top)
                                  << QRectF(427, 121, 146, 58);
        QTest::newRow("text center") << 0 << QSizeF(100, 22) << int(ProgressHUDPosition::center)
                                     << QRectF(427, 221, 146, 58);
        // Spinner and text: 104 + line height high.
        QTest::newRow("spinner") << 1 << QSizeF(100, 22) << bottom << QRectF(427, 287, 146, 126);
        // A drawn icon counts as spinnerSize high, no width of its own.
        QTest::newRow("icon, no text") << 2 << QSizeF() << bottom << QRectF(482, 300, 36, 100);
        // Wider than W - 4m: the label is cut to 928.
        QTest::newRow("too wide") << 0 << QSizeF(5000, 22) << bottom << QRectF(18, 321, 964, 58);
    }

    void panelGeometry() {
        QFETCH(int, mode);
        QFETCH(QSizeF, label);
        QFETCH(int, position);
        QFETCH(QRectF, panel);
        ProgressHUDLayout::Input in;
        in.container = QSizeF(1000, 500);
        // Mode 2 leaves this size empty: the drawnIcon flag alone makes the layout reserve the
        // icon's height.
        in.indicator = mode == 1 ? QSizeF(60, 60) : QSizeF();
        in.drawnIcon = mode == 2;
        in.label = label;
        in.position = ProgressHUDPosition(position);
        const ProgressHUDLayout l = ProgressHUDLayout::compute(in);
        QCOMPARE(l.panel, panel);
        QCOMPARE(l.size, panel.size());
        QVERIFY(l.label.width() <= 1000 - 4 * 18);
        // QSizeF() is -1 × -1, so the rows without text expect a label height of 0 rather than -1.
        QCOMPARE(l.label.height(), std::max(0.0, label.height()));
        // The distances below add up to the row's panel height: 18 + 60 + 12 + 22 + 14 = 126.
        // Changing one of them changes the expected panel as well.
        if (mode == 1) {
            QCOMPARE(l.indicator.top() - l.panel.top(), 18.0);    // spinner 18 below the top
            QCOMPARE(l.panel.bottom() - l.label.bottom(), 14.0);  // label 14 above the bottom
            QCOMPARE(l.label.top() - l.indicator.bottom(), 12.0); // 3 paddings between them
            QCOMPARE(l.indicator.center().x(), l.panel.center().x());
        }
        // The icon sits slightly below the panel's middle: in this row the panel spans 300 to 400
        // and the icon's centre is at 300 + 54 = 354.
        if (mode == 2)
            QCOMPARE(l.icon.center().y(), l.panel.top() + 0.9 * 60);
    }

    void showPlacesPanelAndLabelInTheContainer() {
        hud().show(QStringLiteral("正在加载"), ProgressHUDMode::indeterminate);
        QCOMPARE(hud().parentWidget(), m_container);
        QCOMPARE(hud().geometry(), m_container->rect());
        QVERIFY(hud().progressIndicator() && hud().progressIndicator()->isRunning());
        QCOMPARE(hud().indicator(), hud().progressIndicator());
        // The layout works in fractions while widgets take whole pixels, hence the rounding with
        // toRect.
        QCOMPARE(hud().statusLabel()->geometry(), hud().lastLayout().label.toRect());
        QCOMPARE(hud().indicator()->geometry(), hud().lastLayout().indicator.toRect());
        // size() is the panel's size here, not the widget's: the widget itself fills the 500 high
        // container, as checked above.
        QCOMPARE(hud().size().height(), 104 + hud().lastLayout().label.height());

        // The container grows: the HUD follows.
        m_container->resize(800, 600);
        QCOMPARE(hud().geometry(), m_container->rect());
        // The offset follows the new height: 300 + 120 = 420 is the expected centre.
        QVERIFY(qAbs(hud().panelRect().center().y() - (300 + 600 / 5.0)) <= 0.5); // rounded to whole pixels
    }

    void showWhileShownKeepsSpinnerAndPostsAgain() {
        hud().show(QStringLiteral("a"), ProgressHUDMode::indeterminate);
        ProgressIndicatorLayer *spinner = hud().progressIndicator();
        // Waiting for the first didAppear before showing again fixes the order compared at the
        // end; without it the second willAppear could come before it.
        QVERIFY(TestHelpers::waitUntil([this] { return m_posted.contains("didAppear"); }));
        hud().show(QStringLiteral("b"), ProgressHUDMode::text);
        // Text mode has no current indicator, yet the spinner object made by the first show is
        // kept for later use.
        QCOMPARE(hud().progressIndicator(), spinner);
        QVERIFY(!hud().indicator());
        QCOMPARE(hud().statusLabel()->text(), QStringLiteral("b"));
        QVERIFY(TestHelpers::waitUntil([this] { return m_posted.count("didAppear") == 2; }));
        QCOMPARE(m_posted, QStringList({"willAppear", "didAppear", "willAppear", "didAppear"}));
    }

    void doneClearsEverythingAndRunsTheCompletion() {
        int completions = 0;
        hud().completionHandler = [&completions] { ++completions; };
        hud().show(QStringLiteral("x"), ProgressHUDMode::indeterminate);
        // Without animation the hide is finished when the call returns, so the checks below need
        // no event loop.
        hud().hide(false);
        // The handler holds a reference to a local variable and the HUD lives on, so it must be
        // cleared before this function ends.
        hud().completionHandler = nullptr;
        QCOMPARE(completions, 1);
        QVERIFY(!hud().isShown());
        QVERIFY(!hud().parentWidget());
        QVERIFY(!hud().indicator());
        QVERIFY(!hud().progressIndicator()->isRunning());
        QCOMPARE(hud().statusLabel()->text(), QString());
        // The first entry comes from show. No event loop ran between show and hide, so no
        // didAppear stands between it and the two hide notifications.
        QCOMPARE(m_posted.mid(1), QStringList({"willDisappear", "didDisappear"}));
    }

    void hideDelayedZeroIsInstantOneFades() {
        hud().show(QStringLiteral("x"), ProgressHUDMode::text);
        // With 0 the HUD is gone when the call returns; with 1, below, it is still shown and goes
        // once the event loop runs.
        hud().hideDelayed(0);
        QVERIFY(!hud().isShown());

        hud().show(QStringLiteral("x"), ProgressHUDMode::text);
        hud().hideDelayed(1);
        QVERIFY(hud().isShown()); // fading
        QVERIFY(TestHelpers::waitUntil([this] { return !hud().isShown(); }));
    }

    void olderDelayedHideTakesTheNewerToastAlong() {
        hud().show(QStringLiteral("first"), ProgressHUDMode::text);
        // Due after 0.2 s. Showing the second text does not cancel it, so both hides are pending
        // below and this one ends the second text early.
        hud().performHideDelayed(0.2, 1);
        hud().show(QStringLiteral("second"), ProgressHUDMode::text);
        hud().performHideDelayed(30, 1);
        QCOMPARE(hud().pendingDelayedCount(), 2);
        // Well before the newer toast's own 30 s.
        QVERIFY(TestHelpers::waitUntil([this] { return !hud().isShown(); }, 15000));
        // The hide that ran also dropped the 30 s one, which can therefore not strike a HUD shown
        // later.
        QCOMPARE(hud().pendingDelayedCount(), 0);
    }

    void toastDuration_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("seconds");
        QTest::newRow("empty: the minimum") << QString() << 2.0;
        QTest::newRow("25 chars: minimum") << QString(25, 'a') << 2.0;
        // The rows fit 0.06 s a character plus 0.5 s, held between 2 and 5 s: 30 characters give
        // 1.8 + 0.5 = 2.3, 25 give exactly 2.0, and 100 would give 6.5 and are cut to 5.0.
        QTest::newRow("30 chars") << QString(30, 'a') << 2.3;
        QTest::newRow("网络连接失败") << QStringLiteral("网络连接失败") << 2.0;
        QTest::newRow("50 chars") << QString(50, u'字') << 3.5;
        // This emoji is two code points in four UTF-16 units. Counting either would give 100 or
        // 200 and so the maximum of 5.0; 3.5 shows that it counts as one character.
        QTest::newRow("emoji count once") << QString(QStringLiteral("👍🏽")).repeated(50) << 3.5;
        QTest::newRow("100 chars: the maximum") << QString(100, 'a') << 5.0;
    }

    void toastDuration() {
        QFETCH(QString, text);
        QFETCH(double, seconds);
        // The leading :: is needed because this slot has the same name and would hide the global
        // function.
        QVERIFY(qAbs(::toastDuration(text) - seconds) < 1e-9);
    }

    void toastShowsTextModeAndSchedulesItsHide() {
        showToast(QStringLiteral("网络连接失败"));
        QVERIFY(hud().isShown());
        QCOMPARE(hud().mode(), ProgressHUDMode::text);
        QCOMPARE(hud().statusLabel()->text(), QStringLiteral("网络连接失败"));
        QCOMPARE(hud().pendingDelayedCount(), 1);
        QVERIFY(!hud().indicator());
    }

    // A server's long message: plain text in at most three lines inside the window, its
    // markup neither drawn nor shown as tags.
    void toastCutsALongServerMessage_data() {
        QTest::addColumn<QSize>("container");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        QTest::newRow("one line") << QSize(1000, 500) << QStringLiteral("上传失败：<b>未返回</b>任务编号")
                                  << 1;
        QTest::newRow("3,000 characters")
            << QSize(1000, 500) << "<b>错误</b><br/>" + QString(3000, QChar(0x9519))
            << ProgressHUD::kMaxStatusLines;
        // Only 40 characters, but too wide for a 300 pixel window, so the text wraps by the
        // container's width and not by its length alone.
        QTest::newRow("a small window") << QSize(300, 360) << QString(40, QChar(0x9519)) << 3;
    }
    void toastCutsALongServerMessage() {
        QFETCH(QSize, container);
        QFETCH(QString, message);
        QFETCH(int, lines);
        m_container->resize(container);
        showErrorToast(message);
        QLabel *label = hud().statusLabel();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY2(!label->text().contains(QLatin1Char('<')), qPrintable(label->text().left(40)));
        QCOMPARE(int(label->text().split(QLatin1Char('\n')).size()), lines);
        // Only the 3,000 character row is this long; it cannot fit in the permitted lines, so the
        // text must end in an ellipsis.
        if (message.size() > 1000)
            QVERIFY(label->text().endsWith(QChar(0x2026)));
        QVERIFY(QRectF(m_container->rect()).contains(hud().panelRect()));
        QVERIFY(hud().panelRect().contains(QRectF(label->geometry())));
        // A label smaller than its size hint would clip the text even though the label itself lies
        // inside the panel.
        QVERIFY2(label->width() >= label->sizeHint().width() && label->height() >= label->sizeHint().height(),
                 qPrintable(QStringLiteral("label %1 × %2, text %3 × %4")
                                .arg(label->width())
                                .arg(label->height())
                                .arg(label->sizeHint().width())
                                .arg(label->sizeHint().height())));
    }

    void clicks_data() {
        QTest::addColumn<bool>("dismissible");
        QTest::addColumn<bool>("blackMask");
        QTest::addColumn<bool>("reachesContainer");
        QTest::addColumn<bool>("hides");
        QTest::newRow("plain: passes through, stays") << false << false << true << false;
        QTest::newRow("mask: swallowed") << false << true << false << false;
        QTest::newRow("dismissible: hides") << true << false << true << true;
    }

    void clicks() {
        QFETCH(bool, dismissible);
        QFETCH(bool, blackMask);
        QFETCH(bool, reachesContainer);
        QFETCH(bool, hides);
        hud().dismissible = dismissible;
        hud().maskType.kind = blackMask ? ProgressHUDMaskType::black : ProgressHUDMaskType::none;
        hud().show(QStringLiteral("x"), ProgressHUDMode::text);
        // The point (10, 10) is outside the panel but inside the HUD, which covers the container.
        // As the container is its parent, a press that the HUD does not accept goes on to it.
        QTest::mouseClick(&hud(), Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(m_posted.contains("didReceiveMouseDownEvent"));
        QCOMPARE(m_container->presses > 0, reachesContainer);
        // Gives a hide time to finish, and in the other rows gives a wrong hide time to show
        // itself.
        TestHelpers::drainMainQueue(400);
        QCOMPARE(!hud().isShown(), hides);
    }

    void nothingWithoutAContainer() {
        // init has set a container, so it must be taken away before show; the refused show then
        // posts nothing, not even willAppear.
        hud().containerView = nullptr; // and no application delegate in this test
        hud().show(QStringLiteral("x"), ProgressHUDMode::text);
        QVERIFY(!hud().isShown());
        QVERIFY(m_posted.isEmpty());
    }
};

VELQO_TEST(TestProgressHUD)
#include "TestProgressHUD.moc"
