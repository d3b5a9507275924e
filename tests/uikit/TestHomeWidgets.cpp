/*
 * Builds the home screen's sidebar, help tiles, overlays and tip panels as real widgets, sends
 * them clicks or calls their handlers, and compares colours, texts, geometry and clipboard
 * contents with fixed values. Tests that click by position first wait for the window to be
 * exposed. Some of the state outlives a single test: the stored user defaults, two environment
 * variables, the clipboard and the shared tip alert. The defaults are reset before each test, and
 * tests that set a variable or raise the alert undo that at their end.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "UiTestUtil.h"
#include "core/UserBaseModel.h"
#include "uikit/ContactTipView.h"
#include "uikit/CustomTextFieldCell.h"
#include "uikit/HomeCustomView.h"
#include "uikit/HomeItemCell.h"
#include "uikit/HomeMainItemView.h"
#include "home/HomeLeftView.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/HomeTipView.h"
#include "uikit/TipVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
const QColor selectedGreen(15, 227, 189);
// Title colour of an unselected item once updateSelection() has run. A fresh sidebar has black
// titles instead, so a black title shows that no restyling has happened.
const QColor unselectedGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);

struct ItemLook {
    QColor background;
    QColor title;
    QString icon;
};

// Reads the look back from the widgets themselves. The layer is dereferenced without a check, so
// the item must already have one when this is called.
ItemLook lookOf(HomeLeftCustomView *item) {
    return {ViewLayer::existing(item)->backgroundColor(), ViewStyle::textColor(item->titleLab()),
            item->iconImg()->imageName()};
}
} // namespace

class TestHomeWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before every test function and again before every data row.
    void init() { TestHelpers::resetUserDefaults(); }

    void sidebarStartsWithToolsSelected() {
        HomeLeftView side;
        const ItemLook tools = lookOf(side.toolBtn());
        QCOMPARE(tools.background, selectedGreen);
        QCOMPARE(tools.title, QColor(Qt::white));
        QCOMPARE(tools.icon, QString("home_gj_s"));
        // Until updateSelection() runs, the other four items have black titles and no fill.
        for (HomeLeftCustomView *item :
             {side.myBtn(), side.settingBtn(), side.versionBtn(), side.loingouBtn()}) {
            QCOMPARE(lookOf(item).title, QColor(Qt::black));
            QCOMPARE(lookOf(item).background, QColor(Qt::transparent));
        }
    }

    // The index is not the item's position: settings is index 3 at position 2, update is index 5
    // at position 3. Index 7 belongs to sign-out, which is not among the four compared items,
    // hence -1.
    void updateSelectionRestyles_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("selectedItem"); // position among tools, account, settings, update; -1 none
        QTest::newRow("tools") << 0 << 0;
        QTest::newRow("account") << 1 << 1;
        QTest::newRow("settings") << 3 << 2;
        QTest::newRow("update") << 5 << 3;
        QTest::newRow("sign-out index selects nothing") << 7 << -1;
    }

    void updateSelectionRestyles() {
        QFETCH(int, index);
        QFETCH(int, selectedItem);
        HomeLeftView side;
        // Setting the field is only the first half; updateSelection() then applies the look that
        // the loop checks.
        side.selectIndex = index;
        side.updateSelection();
        const QList<HomeLeftCustomView *> items{side.toolBtn(), side.myBtn(), side.settingBtn(),
                                                side.versionBtn()};
        const QStringList icons{"home_gj", "home_me", "home_sz", "home_bb"};
        for (int i = 0; i < items.size(); ++i) {
            const ItemLook look = lookOf(items[i]);
            // For the settings row selectedItem is 2, so only i == 2 expects green, white and
            // "home_sz_s". With -1 no position matches and all four must look unselected.
            const bool selected = i == selectedItem;
            QCOMPARE(look.background, selected ? selectedGreen : QColor(Qt::transparent));
            QCOMPARE(look.title, selected ? QColor(Qt::white) : unselectedGrey);
            QCOMPARE(look.icon, selected ? icons[i] + "_s" : icons[i]);
        }
        // The sign-out item keeps its look whatever the index.
        QCOMPARE(lookOf(side.loingouBtn()).title, QColor(Qt::black));
        QCOMPARE(lookOf(side.loingouBtn()).icon, QString("home_tui"));
    }

    // The sidebar only reports a click through didSelectItem. Moving the selection is left to the
    // caller, which sets selectIndex and calls updateSelection().
    void sidebarClicksReportFixedIndexesAndChangeNothing() {
        QWidget window;
        window.resize(180, 500);
        auto *side = new HomeLeftView(&window);
        side->setGeometry(window.rect());
        // Counts the clicks that get through the sidebar to the window. It is not reset along the
        // way, so the final check for 0 covers the clicks on items as well as the one on the empty
        // area.
        int behind = 0;
        new ClickRecognizer(&window, [&](ClickRecognizer *) { ++behind; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Without a closure a click is harmless.
        QTest::mouseClick(side->myBtn(), Qt::LeftButton, {}, QPoint(70, 20));
        QList<int> reported;
        side->didSelectItem = [&](int i) { reported.append(i); };
        // The account item is clicked a second time at the end, to show that a click is reported
        // again even when the item was reported before.
        for (HomeLeftCustomView *item : {side->toolBtn(), side->myBtn(), side->settingBtn(),
                                         side->versionBtn(), side->loingouBtn(), side->myBtn()})
            clickAt(&window, item->mapTo(&window, QPoint(70, 20)));
        QCOMPARE(reported, QList<int>({0, 1, 3, 5, 7, 1}));
        // Six reported clicks later the index is still 0 and the account title still black.
        QCOMPARE(side->selectIndex, 0);
        QCOMPARE(lookOf(side->myBtn()).title, QColor(Qt::black));
        // A press on the sidebar's empty area is kept by the sidebar.
        clickAt(&window, QPoint(90, 300));
        QCOMPARE(behind, 0);
        // Items are 148 × 43, centred, the first 20 from the top, sign-out 15 from the bottom.
        QCOMPARE(side->toolBtn()->geometry(), QRect(16, 20, 148, 43));
        // The second item starts 10 below the first: 20 + 43 + 10 = 73. The x of 16 above is (180
        // - 148) / 2.
        QCOMPARE(side->myBtn()->y(), 73);
        // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge
        // before subtracting the margin.
        QCOMPARE(side->loingouBtn()->geometry().bottom() + 1, 500 - 15);
    }

    // Each help box of the common tiles fits its text: no line sliced or missing at the bottom,
    // no empty strip below the last line.
    void helpBoxesFitTheirText() {
        // Hovers each tile in turn and measures the help box on a picture of it, because the box's
        // geometry alone would not show a sliced line.
        QWidget window;
        window.resize(1100, 800);
        auto *section = new HomeMainItemView(&window);
        section->setGeometry(0, 0, 1100, 500);
        QList<HomeItemStyle> styles;
        // One tile per common tip text, so a text added to that list is measured here too.
        for (int i = 0; i < HomeMainItemView::commonTipTexts().size(); ++i)
            styles << HomeItemStyle(i);
        section->setDataArr(styles);
        section->setCollectionGeometry(400, 20, 20);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The box moves into the section's superview shortly after the section is made.
        QVERIFY(TestHelpers::waitUntil([&] { return section->tipLab()->parentWidget() == &window; }));
        const QList<HomeItemCell *> cells = section->findChildren<HomeItemCell *>();
        QCOMPARE(cells.size(), HomeMainItemView::commonTipTexts().size());
        for (HomeItemCell *cell : cells) {
            QVERIFY(cell->didHoverHelp);
            // The hover handler is called directly, so the result does not depend on where the
            // mouse pointer is.
            cell->didHoverHelp(cell, true);
            CustomTextFieldCell *box = section->tipLab();
            QVERIFY(box->isVisible());
            QCOMPARE(box->text(), *cell->tipText);
            // On a grab: the frame's bottom line (a row dark nearly all across) and the lowest
            // row of text above it. A sliced line runs into the frame; a box too high leaves an
            // empty strip between them.
            const QImage shot = box->grab().toImage();
            // Number of pixels in row y whose grey value is below 128.
            auto darkIn = [&](int y) {
                int n = 0;
                for (int x = 0; x < shot.width(); ++x)
                    n += qGray(shot.pixel(x, y)) < 128;
                return n;
            };
            // Climbs from the last row to the first one that is dark over at least three quarters
            // of the width. In a picture 200 wide that takes 150 dark pixels, more than a row of
            // text is expected to have.
            int frameBottom = shot.height() - 1;
            while (frameBottom > 0 && darkIn(frameBottom) < shot.width() * 3 / 4)
                --frameBottom;
            // Continues upwards from just above the frame. Rows with at most two dark pixels count
            // as blank, so the first row with three or more is the bottom of the text.
            int lowestText = frameBottom - 1;
            while (lowestText > 0 && darkIn(lowestText) <= 2) // the frame's two sides only
                --lowestText;
            // Counts the blank rows strictly between the two: a frame at row 60 and text ending at
            // row 54 give 60 - 54 - 1 = 5, which passes. Text touching the frame gives 0 and
            // fails.
            const int gap = frameBottom - lowestText - 1;
            QVERIFY2(gap >= 2 && gap <= 10,
                     qPrintable(QString("%1: %2 px between the text and the frame, box %3 high")
                                    .arg(box->text().left(6)).arg(gap).arg(box->height())));
            // Ends this tile's hover before the next tile starts its own, as a moving pointer
            // would.
            cell->didHoverHelp(cell, false);
        }
    }

    // The button and the window behind it each have a recogniser, and the clicked point lies in
    // both. Only the button's may fire.
    void textButtonFiresItsRecogniserOnly() {
        QWidget window;
        window.resize(200, 100);
        auto *button = new HomeCustomView(&window);
        button->titleLab()->setText("去登录");
        button->setGeometry(50, 30, 100, 40);
        int own = 0, behind = 0;
        new ClickRecognizer(&window, [&](ClickRecognizer *) { ++behind; });
        ClickRecognizer::attach(button, &window, [&] { ++own; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The button spans 50 to 150 across and 30 to 70 down, so this is its middle, where the
        // title label also is.
        clickAt(&window, QPoint(100, 50));
        QCOMPARE(own, 1);
        QCOMPARE(behind, 0);
        QCOMPARE(button->titleLab()->geometry().center(), button->rect().center());
    }

    // Runs all five overlays through the shared base type first, then checks the texts, colours
    // and sizes that are particular to some of them.
    void overlaysShareTheirAnatomy() {
        QWidget host;
        host.resize(800, 600);
        host.show();
        HomeTipView deletion;
        HomeTip1View signOut;
        HomeTipNoView notice;
        HomeTip2View mobile;
        ContactTipView contact;
        for (HomeOverlayView *o : QList<HomeOverlayView *>{&deletion, &signOut, &notice, &mobile, &contact}) {
            EdgePin::addAndPin(o, &host);
            QCOMPARE(o->geometry(), host.rect());
            // The overlay fills the host from its origin, so the panel's centre in overlay
            // coordinates can be compared directly with the host's.
            QCOMPARE(o->bgView()->geometry().center(), host.rect().center());
            // Each overlay is taken off again so that the next one is pinned to an empty host. The
            // overlays are local objects, not owned by the host.
            EdgePin::removeFromSuperview(o);
        }
        QCOMPARE(deletion.tip1Lab()->text(), QString("注销账号"));
        QCOMPARE(deletion.noBtn()->titleLab()->text(), QString("我在想想"));
        QCOMPARE(ViewStyle::textColor(deletion.sureBtn()->titleLab()), QColor(236, 39, 39));
        QCOMPARE(signOut.sureBtn()->titleLab()->text(), QString("确认退出"));
        QCOMPARE(notice.bgImg()->imageName(), QString("tip_bg1"));
        QCOMPARE(contact.bgView()->size(), QSize(397, 397));
        QCOMPARE(contact.iconImg()->size(), QSize(240, 240));
        QCOMPARE(deletion.tipLab()->width(), 272);
    }

    void mobileNoticeCopiesAndStaysOpen() {
        // Set before the notice is built, because its text already ends with the address.
        qputenv("VELQO_OFFICIAL_SITE", "https://velqo.example/");
        QWidget host;
        host.resize(800, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        HomeTip2View mobile;
        EdgePin::addAndPin(&mobile, &host);
        QVERIFY(mobile.tipLab()->text().endsWith("https://velqo.example/"));
        // Built before the setting changed: the button copies the setting read now.
        QGuiApplication::clipboard()->clear();
        clickAt(&host, mobile.sureBtn()->mapTo(&host, QPoint(100, 20)));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("https://velqo.example/"));
        // The click raises the shared alert on the same host, while the notice itself must stay
        // attached to it.
        QCOMPARE(TipAlertView::shared().tipView()->parentWidget(), &host);
        QCOMPARE(TipAlertView::shared().tipView()->tipLab()->text(), QString("复制成功"));
        QCOMPARE(mobile.parentWidget(), &host);
        // Dismisses the shared alert while the host still exists: it is the host's child at this
        // point, and Qt deletes children along with their parent.
        TipAlertView::shared().sureTip();
        // The environment belongs to the whole process, so the variable is removed for the tests
        // that follow.
        qunsetenv("VELQO_OFFICIAL_SITE");
    }

    // Covers the panel as constructed, with no type set, and then type 3, which leaves the sure
    // button hidden as well.
    void tipPanelWithoutTypeShowsNoButtons() {
        TipVC panel;
        QCOMPARE(panel.size(), QSize(300, 270));
        panel.show();
        QCOMPARE(panel.tip1Lab()->text(), QString("提示"));
        QCOMPARE(panel.tipLab()->text(), QString());
        QVERIFY(!panel.sureBtn()->isVisible());
        QVERIFY(!panel.closeImg()->isVisible());
        panel.type = 3;
        panel.applyType();
        QVERIFY(!panel.sureBtn()->isVisible());
    }

    // Type 6 offers a link made of the site, "/index?id=" and the stored user's id, here 10086.
    // Both the copy button and the close icon end by hiding the window.
    void shareTipCopiesTheViewersLinkAndCloses() {
        qputenv("VELQO_LIVE_SHARE_SITE", "https://share.example");
        UserBaseModel p;
        p.userId = "10086";
        UserBaseModel::store(p);
        QWidget window;
        // The panel is a child here, so closing it has to reach the top-level window; the checks
        // look at the window, not the panel.
        auto *panel = new TipVC(&window);
        window.resize(panel->size());
        panel->type = 6;
        panel->applyType();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(panel->sureBtn()->isVisible());
        QVERIFY(panel->closeImg()->isVisible());
        QCOMPARE(panel->sureBtn()->titleLab()->text(), QString("复制链接"));

        clickAt(&window, panel->sureBtn()->mapTo(&window, QPoint(100, 20)));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("https://share.example/index?id=10086"));
        QCOMPARE(TipAlertView::shared().tipView()->parentWidget(), &window);
        QVERIFY(!window.isVisible());
        TipAlertView::shared().sureTip();

        // The first click hid the window, so it is shown again to try the close icon separately.
        window.show();
        clickAt(&window, panel->closeImg()->mapTo(&window, QPoint(5, 5)));
        QVERIFY(!window.isVisible());
        qunsetenv("VELQO_LIVE_SHARE_SITE");
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
VELQO_TEST(TestHomeWidgets)
#include "TestHomeWidgets.moc"
