/*
 * Runs the application against a fake backend and drives its home page as a user would. The
 * backend address, profile, login token and guide date are all set before launch, so the first
 * page starts from known state. The checks then build on one another: the page's type, its tiles,
 * the help box, and last a click whose window is held by a shared manager.
 */
#include <QDate>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/FNetworkTool.h"
#include "core/FirstScreenRule.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "uikit/CustomTextFieldCell.h"
#include "uikit/HomeItemCell.h"
#include "uikit/HomeMainItemView.h"
#include "home/HomeMainView.h"
#include "home/HomeVC.h"
#include "live/VQTranslatePagerVC.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

using TestHelpers::waitUntil;

// The application started with a profile signed in today: it opens on the home page, and the
// live-subtitle tile opens the floating subtitle window with the live page.
class TestHomeLaunch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signedInTodayOpensHomeAndItsLiveTile() {
        FakeBackend backend;
        backend.replySuccess("/api/Member/getuserinfo", QJsonObject{{"id", "7"}});
        FNetworkTool::setBaseHost(backend.baseUrl());
        UserBaseModel profile;
        profile.userId = "7";
        UserBaseModel::store(profile);
        UserDefaults::standard().setValue("login_token", "tok");
        FirstScreenRule::markGuideShown(QDate::currentDate());

        // Declared after the backend, so it is destroyed first and the backend outlives it.
        AppDelegate app;
        app.launch();
        MainWindow *window = app.window();
        QVERIFY(window->isVisible());
        auto *home = qobject_cast<HomeVC *>(window->contentViewController());
        QVERIFY(home);
        QCOMPARE(window->backgroundColor(), QColor(Qt::white));
        // Replies arrive through the event loop, so this waits for at least five requests instead
        // of counting once.
        QVERIFY(waitUntil([&] { return backend.requests().size() >= 5; }));

        HomeMainItemView *common = home->mainView()->cyView();
        QCOMPARE(common->cells().size(), 9);
        QCOMPARE(common->cells().first()->titleLab()->text(), QString("同声传译"));
        QCOMPARE(home->mainView()->moreView()->cells().size(), 4);
        QVERIFY(common->cells().first()->isVisible());

        // The help box of the last tile: 300 wide and as high as its text, its right edge 30
        // right of the badge's left edge and its top 5 below the badge.
        QVERIFY(waitUntil([&] { return common->tipLab()->parentWidget() == home->mainView(); }));
        // Index 8 is the last of the nine tiles counted above.
        HomeItemCell *meeting = common->cells().at(8);
        common->showHelpTip(meeting, true);
        const QRect badge(meeting->yiwenImg()->mapTo(home->mainView(), QPoint()),
                          meeting->yiwenImg()->size());
        // QRect::bottom() is the last row inside the badge, hence 6 for a gap of 5: a badge with
        // top 10 and height 14 ends at row 23, the box starts at 29, and rows 24 to 28 stay free.
        QCOMPARE(common->tipLab()->geometry(), QRect(badge.left() + 30 - 300, badge.bottom() + 6, 300,
                                                     common->tipLab()->heightForWidth(300)));
        QVERIFY(common->tipLab()->isVisible());
        common->showHelpTip(meeting, false);
        QVERIFY(!common->tipLab()->isVisible());

        // With no window beforehand, the one found below must come from the click.
        QVERIFY(!VQGlobalOptionManager::shared().translateWindow());
        QTest::mouseClick(common->cells().first(), Qt::LeftButton);
        // Read without waiting: the tile has to open the window within the click itself.
        QWidget *floating = VQGlobalOptionManager::shared().translateWindow();
        QVERIFY(floating && floating->isVisible());
        QVERIFY(floating->findChild<VQTranslatePagerVC *>());
        VQGlobalOptionManager::shared().closeTranslateWindow();
    }
};

VELQO_TEST(TestHomeLaunch)
#include "TestHomeLaunch.moc"
