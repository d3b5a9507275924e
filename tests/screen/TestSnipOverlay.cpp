// One screen's overlay of the region picker on the offscreen platform, driven through its
// controller as the overlay window's mouse drives it.
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "screen/SnipDrawView.h"
#include "screen/SnipOwner.h"
#include "screen/SnipWindow.h"
#include "screen/SnipWindowController.h"
#include "screen/ToolContainer.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/MainWindow.h"
#include "uikit/ProgressHUD.h"

namespace {
// The picker's side of the overlay: its state and how often it was asked to close.
class PickerOwner : public SnipOwner {
public:
    CaptureState captureState() const override { return m_state; }
    void setCaptureState(CaptureState state) override { m_state = state; }
    void closeOverlays() override { ++closes; }
    bool isRunning() const override { return true; }
    quint64 session() const override { return 1; }
    QWidget *startedFrom() const override { return from; }
    int closes = 0;
    QWidget *from = nullptr;

private:
    CaptureState m_state = CaptureState::hilight;
};
} // namespace

class TestSnipOverlay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolBarOfAWholeScreenSelectionCanBeClicked() {
        PickerOwner owner;
        QScreen *screen = QGuiApplication::primaryScreen();
        SnipWindowController c(&owner, SnipWindowController::Mode::picker, screen, 0);
        QImage picture(screen->geometry().size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        c.startCapture(picture);
        QVERIFY(QTest::qWaitForWindowExposed(c.window()));
        const QRect all = c.window()->rect();

        // A drag from the top-left corner to the bottom-right one: the whole screen.
        c.mouseDown(QPointF(0, 0), 1);
        c.mouseDragged(QPointF(all.width(), all.height()));
        c.mouseUp();
        QCOMPARE(c.selection(), all);
        QVERIFY(c.toolContainer() && c.toolContainer()->isVisible());
        const QRect bar = c.toolContainer()->geometry();
        QVERIFY2(all.contains(bar), "the tool bar lies on the screen");

        // What lies under each button's centre on the overlay is that button.
        for (QPushButton *b : c.toolContainer()->buttons()) {
            const QPoint centre = b->mapTo(c.window(), b->rect().center());
            QCOMPARE(c.window()->childAt(centre), b);
        }
        // "取消" answers a click.
        QTest::mouseClick(c.toolContainer()->buttons().at(2), Qt::LeftButton);
        QCOMPARE(owner.closes, 1);
    }

    // When the screen cannot be seen the reason shows over the window the user started the
    // tool from (the screen-translation window), not over the main window.
    void aCaptureFailureShowsOverTheWindowTheUserActedIn() {
        MainWindow main(QSize(1000, 550));
        main.show();
        QWidget screenWindow;
        screenWindow.resize(500, 300);
        screenWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screenWindow));
        PickerOwner owner;
        owner.from = &screenWindow;
        const QString reason = QStringLiteral("无法获取屏幕画面：当前桌面没有提供截图服务");
        SnipWindowController::reportCaptureFailure(&owner, reason);
        QCOMPARE(owner.closes, 1);
        ProgressHUD &hud = ProgressHUD::shared();
        QCOMPARE(hud.parentWidget(), &screenWindow);
        QVERIFY(hud.isShown());
        QCOMPARE(hud.statusLabel()->text().remove(QLatin1Char('\n')), reason);
        hud.hide(false);
    }
};

VELQO_TEST(TestSnipOverlay)
#include "TestSnipOverlay.moc"
