/*
 * Starts the application object inside the test process and checks which page its single main
 * window shows: onboarding slides, guide, sign-in or home, depending on the day stored under
 * "toDayTime" and on a stored profile. The choice is made at launch, so tests seed the settings
 * first, then call launch(), trigger the page's own actions and look at the same window again.
 * Other tests cover the hot keys, the Window menu, the overlay's place and the reuse of home
 * pages. init() empties the settings and cleanup() deletes the application object, so tests begin
 * signed out.
 */
#include <QAction>
#include <QDate>
#include <QMenu>
#include <QScopeGuard>
#include <QPointer>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/FirstScreenRule.h"
#include "core/UserBaseModel.h"
#include "home/HomeFeaturePages.h"
#include "home/HomeVC.h"
#include "onboarding/NewGuideVC.h"
#include "platform/defaults/UserDefaults.h"
#include "screen/ScreenTanslateTool.h"
#include "signin/GuideVC.h"
#include "signin/LoginVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ProgressHUD.h"

namespace {

// A stored profile is what counts as signed in here; a login token alone does not, as
// laterStartTheSameDaySkipsTheGuide() shows.
void storeProfile(const QString &userId) {
    UserBaseModel p;
    p.userId = userId;
    UserBaseModel::store(p);
}

// Formats the day with the rule's own function, so the tests hold no second copy of the stored
// format.
QString today() {
    return FirstScreenRule::dayText(QDate::currentDate());
}

} // namespace

class TestAppStart : public QObject {
    Q_OBJECT
private:
    // Kept in a member so that cleanup() can delete it even when a failed check returns early from
    // a test.
    AppDelegate *m_delegate = nullptr;

    // Replaces the pointer without deleting the old object. A test that launches twice must delete
    // and clear m_delegate in between, as signOutGivesTheWindowTheSignInSize() does.
    AppDelegate *launch() {
        m_delegate = new AppDelegate;
        m_delegate->launch();
        return m_delegate;
    }

private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    void cleanup() {
        // The overlay can be a child of the main window, so it is hidden before the application
        // object goes.
        ProgressHUD::shared().hide(false);
        delete m_delegate;
        // Some tests never launch; the null pointer then makes the delete above do nothing.
        m_delegate = nullptr;
        TestHelpers::drainMainQueue(20); // replaced pages are deleted later
    }

    void firstScreen_data() {
        // The text is raw JSON, so the quotes belong to the value: a day is written with them,
        // while 20240101 without them is a number.
        QTest::addColumn<QString>("stored"); // JSON value under "toDayTime", "" for none
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<FirstScreen>("screen");
        const QString todayJson = "\"" + today() + "\"";
        const QString yesterday = "\"" + FirstScreenRule::dayText(QDate::currentDate().addDays(-1)) + "\"";
        // For empty settings the rule answers guide as well, although launch() then shows the
        // onboarding slides first.
        QTest::newRow("nothing stored") << "" << false << FirstScreen::guide;
        QTest::newRow("nothing stored, signed in") << "" << true << FirstScreen::guide;
        QTest::newRow("yesterday") << yesterday << true << FirstScreen::guide;
        // A value of the wrong type counts like no stored day and leads to the guide.
        QTest::newRow("not text") << "20240101" << false << FirstScreen::guide;
        QTest::newRow("today, signed out") << todayJson << false << FirstScreen::login;
        QTest::newRow("today, signed in") << todayJson << true << FirstScreen::home;
    }

    void firstScreen() {
        QFETCH(QString, stored);
        QFETCH(bool, signedIn);
        QFETCH(FirstScreen, screen);
        // An empty string leaves the key out, giving {}. Otherwise the value is pasted in as it
        // is, for example {"toDayTime":20240101}.
        TestHelpers::seedUserDefaults(stored.isEmpty() ? "{}" : ("{\"toDayTime\":" + stored + "}").toUtf8());
        if (signedIn)
            storeProfile("9");
        // Asks the rule directly, without starting the application. The date is passed in; the
        // stored day and the profile come from the settings.
        QCOMPARE(FirstScreenRule::atLaunch(QDate::currentDate()), screen);
    }

    void firstStartOfTheDayShowsTheGuideThenSignInOrHome_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("agree");
        QTest::newRow("signed out, agree") << false << true;
        QTest::newRow("signed out, cancel") << false << false;
        QTest::newRow("signed in, agree") << true << true;
        QTest::newRow("signed in, cancel") << true << false;
    }

    void firstStartOfTheDayShowsTheGuideThenSignInOrHome() {
        QFETCH(bool, signedIn);
        QFETCH(bool, agree);
        // Agreed on another day: the settings hold that day.
        TestHelpers::seedUserDefaults("{\"toDayTime\":\"" +
                                      FirstScreenRule::dayText(QDate::currentDate().addDays(-1)).toUtf8() + "\"}");
        if (signedIn)
            storeProfile("42");
        AppDelegate *d = launch();
        MainWindow *w = d->window();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->size(), QSize(1000, 500));
        QCOMPARE(w->styleMask(), int(MainWindow::borderless));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->backgroundColor(), QColor(Qt::white));
        auto *guide = qobject_cast<GuideVC *>(w->contentViewController());
        QVERIFY(guide);
        // The day is written as soon as the guide is shown, before the user has answered.
        QCOMPARE(UserDefaults::standard().string("toDayTime"), today());

        // The checks below do not look at the answer: agreeing and cancelling both lead to home
        // for a signed-in user and to the sign-in page otherwise.
        agree ? guide->sureBtnAction() : guide->cencelBtnAction();
        QCOMPARE(d->window(), w); // one main window for the life of the application
        QCOMPARE(w->styleMask(), int(MainWindow::standard));
        QVERIFY(!(w->windowFlags() & Qt::FramelessWindowHint));
        // Changing the window flags of a Qt widget hides it, so the window has to be shown again
        // after it gets its frame.
        QVERIFY(w->isVisible());
        if (signedIn) {
            QVERIFY(qobject_cast<HomeVC *>(w->contentViewController()));
            QCOMPARE(w->backgroundColor(), QColor(Qt::white)); // the home page paints it white
        } else {
            QVERIFY(qobject_cast<LoginVC *>(w->contentViewController()));
            QCOMPARE(w->backgroundColor(), QColor(Qt::white));
        }
    }

    // The very first start (nothing stored yet): the onboarding slides in the white borderless
    // window, then the day's consent guide, then the sign-in page.
    void firstStartShowsTheOnboardingThenTheConsentGuide_data() {
        QTest::addColumn<bool>("skip");
        QTest::newRow("skip") << true;
        QTest::newRow("next through the slides") << false;
    }
    void firstStartShowsTheOnboardingThenTheConsentGuide() {
        QFETCH(bool, skip);
        // The onboarding depends on settings with nothing in them at all, so the starting state is
        // checked before the launch.
        QVERIFY(UserDefaults::standard().isEmpty());
        AppDelegate *d = launch();
        MainWindow *w = d->window();
        QVERIFY(w && w->isVisible());
        // Held weakly: a page that leaves the window early fails the checks below, not the run.
        QPointer<NewGuideVC> onboarding = qobject_cast<NewGuideVC *>(w->contentViewController());
        QVERIFY(onboarding);
        QCOMPARE(w->styleMask(), int(MainWindow::borderless));
        QCOMPARE(w->backgroundColor(), QColor(Qt::white));
        // A window has to be on screen before its drawing can be examined. The wait runs the event
        // loop, in which the page could be replaced, so the weak pointer is checked again after
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The slides are drawn: the first slide's title shows on a grab of the window.
        QVERIFY(onboarding);
        QVERIFY(onboarding->slide1View()->isVisible());
        // Looks for dark pixels, with a lightness under 80 of 255. The background is white, so a
        // valid rectangle means that something was drawn on the slide.
        QVERIFY(TestHelpers::inkRect(TestHelpers::shownArea(onboarding->slide1View()),
                                     [](const QColor &c) { return c.lightness() < 80; })
                    .isValid());
        QVERIFY(!UserDefaults::standard().contains("toDayTime")); // the slides store nothing

        if (skip) {
            onboarding->skipButtonAction();
        } else {
            onboarding->nextButtonAction();
            // The first step stays within the onboarding; the second one leaves it for the guide.
            QVERIFY(qobject_cast<NewGuideVC *>(w->contentViewController()));
            onboarding->nextButtonAction();
        }
        auto *guide = qobject_cast<GuideVC *>(w->contentViewController());
        QVERIFY(guide);
        // The window stays borderless from the slides through the guide and gets its frame only
        // when the guide is answered.
        QCOMPARE(w->styleMask(), int(MainWindow::borderless));
        QCOMPARE(UserDefaults::standard().string("toDayTime"), today());
        guide->sureBtnAction();
        QVERIFY(qobject_cast<LoginVC *>(w->contentViewController()));
        QCOMPARE(w->styleMask(), int(MainWindow::standard));
        QCOMPARE(d->window(), w);
    }

    void laterStartTheSameDaySkipsTheGuide() {
        // A token is stored but no profile, so the sign-in page is expected: the token does not
        // make the user signed in.
        TestHelpers::seedUserDefaults("{\"toDayTime\":\"" + today().toUtf8() + "\",\"login_token\":\"t\"}");
        MainWindow *w = launch()->window();
        QVERIFY(qobject_cast<LoginVC *>(w->contentViewController()));
        QCOMPARE(w->styleMask(), int(MainWindow::standard));
        // The sign-in page drops the stored token when it is shown.
        QVERIFY(!UserDefaults::standard().contains("login_token"));

        // Signing in stores token and profile and puts home into the same window.
        auto *login = qobject_cast<LoginVC *>(w->contentViewController());
        UserBaseModel p;
        p.userId = "5";
        // The settings and the page are changed before the call returns, which is why the checks
        // follow without a wait.
        login->finishSignIn("token-5", p);
        QCOMPARE(UserDefaults::standard().string("login_token"), QStringLiteral("token-5"));
        QCOMPARE(UserBaseModel::stored()->userId, QStringLiteral("5"));
        QVERIFY(qobject_cast<HomeVC *>(w->contentViewController()));
    }

    // After 退出登录 → 确认退出 the window takes the sign-in page's size again, as at a start
    // signed out: no sign-in page stretched over the home screen's size.
    void signOutGivesTheWindowTheSignInSize() {
        TestHelpers::seedUserDefaults("{\"toDayTime\":\"" + today().toUtf8() + "\"}");
        MainWindow *w = launch()->window();
        // The expected size is measured on a real signed-out start instead of being written down
        // as a number.
        const QSize signInSize = w->size();
        QVERIFY(qobject_cast<LoginVC *>(w->contentViewController()));
        // The first application object must be gone before the second launch, and draining the
        // queue lets its postponed deletions finish.
        delete m_delegate;
        m_delegate = nullptr;
        TestHelpers::drainMainQueue(20);

        // Stored between the two launches, so that the second one opens home.
        storeProfile("42");
        w = launch()->window();
        auto *home = qobject_cast<HomeVC *>(w->contentViewController());
        QVERIFY(home);
        // Home may enlarge the window only after launch() returns. Without this wait the window
        // could still have the old size, and the comparison after signing out would prove nothing.
        QVERIFY(TestHelpers::waitUntil([&] { return w->width() > signInSize.width(); }));
        home->logout();
        auto *login = qobject_cast<LoginVC *>(w->contentViewController());
        QVERIFY(login);
        QCOMPARE(w->size(), signInSize);
        QCOMPARE(w->grab().size(), signInSize);
        // The window has its size at once, but the page inside may follow only with a later
        // layout, so its size is polled.
        QVERIFY(TestHelpers::waitUntil([&] { return login->size() == signInSize; }));
    }

    void screenTranslateHotKeyNeedsAStoredProfile() {
        TestHelpers::seedUserDefaults("{\"toDayTime\":\"" + today().toUtf8() +
                                      "\",\"screen_key_one\":\"option\",\"screen_key_two\":\"k\"}");
        AppDelegate *d = launch();
        // This hot key is installed at every launch, signed in or not; only the screen-translation
        // one needs a profile.
        QVERIFY(d->captureHotkey());
        QCOMPARE(d->captureHotkey()->combo(), AppDelegate::snipHotKeyCombo());
        QVERIFY(!d->captureHotkey1()); // signed out at launch: none

        storeProfile("1");
        // Called by hand after the profile is stored. It reads the saved choice "option" and "k",
        // which becomes Option with K, since the key's case does not matter.
        d->installScreenTranslateHotKey();
        QVERIFY(d->captureHotkey1());
        QCOMPARE(d->captureHotkey1()->combo(), *HotKeyCombo::fromName("K", HotKeyModifier::option));

        // Signing out leaves it in place.
        UserBaseModel::store(std::nullopt);
        UserDefaults::standard().setValue("screen_key_one", "control");
        // Without a profile the call changes nothing: the setting now says "control", yet the
        // installed combination is still Option with K.
        d->installScreenTranslateHotKey();
        QCOMPARE(d->captureHotkey1()->combo(), *HotKeyCombo::fromName("K", HotKeyModifier::option));
    }

    void hotKeySetting_data() {
        QTest::addColumn<QString>("modifier");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("keyName");
        // Command is the fallback for a modifier that is empty, unknown or written in another
        // case, and T the fallback for a key that is not usable.
        const int command = int(HotKeyModifier::command);
        QTest::newRow("nothing stored") << ""
                                        << "" << command << "T";
        QTest::newRow("option k") << "option"
                                  << "k" << int(HotKeyModifier::option) << "K";
        QTest::newRow("control A") << "control"
                                   << "A" << int(HotKeyModifier::control) << "A";
        QTest::newRow("command") << "command"
                                 << "Z" << command << "Z";
        QTest::newRow("shift is no choice") << "shift"
                                            << "B" << command << "B";
        QTest::newRow("case matters for modifiers") << "Option"
                                                    << "B" << command << "B";
        // The two fallbacks work separately: the unusable key becomes T while the valid modifier
        // control is kept.
        QTest::newRow("not a key") << "control"
                                   << "?" << int(HotKeyModifier::control) << "T";
        QTest::newRow("two letters") << "option"
                                     << "AB" << int(HotKeyModifier::option) << "T";
    }

    void hotKeySetting() {
        QFETCH(QString, modifier);
        QFETCH(QString, key);
        QFETCH(int, modifiers);
        QFETCH(QString, keyName);
        // Builds the combination from the two texts alone, so no launch and no stored settings are
        // needed.
        const HotKeyCombo combo = AppDelegate::screenTranslateHotKeyCombo(modifier, key);
        QCOMPARE(int(combo.modifiers.toInt()), modifiers);
        QCOMPARE(combo.keysym, *HotKeyCombo::keysymForName(keyName));
    }

    void windowMenuAndShowMainWindow() {
        AppDelegate *d = launch();
        QMenu *windowMenu = nullptr;
        // The menu is found by its title; a missing one leaves the pointer null, which is checked
        // before use.
        for (QAction *a : d->mainMenu()->actions()) {
            if (a->text() == "Window")
                windowMenu = a->menu();
        }
        QVERIFY(windowMenu);
        const QList<QAction *> items = windowMenu->actions();
        // The count is checked first because the at() calls below require valid indexes.
        QCOMPARE(items.size(), 3);
        QVERIFY(items.at(0)->isSeparator());
        QCOMPARE(items.at(1)->text(), QStringLiteral("Show Main Window"));
        QCOMPARE(items.at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
        // Beside it, what the screen-translation key does, for desktops without hot keys.
        QCOMPARE(items.at(2), d->translateSavedRegionAction());
        QCOMPARE(items.at(2)->text(), QStringLiteral("翻译已保存的屏幕区域"));
        // The launch has already added the items, so another call must leave the menu at three
        // entries.
        d->addWindowMenuItem(); // once only
        QCOMPARE(windowMenu->actions().size(), 3);

        // Closing only hides the window; the item brings the same window and page back.
        MainWindow *w = d->window();
        QWidget *page = w->contentViewController();
        // Both pointers were taken before closing, so the comparisons after the trigger show that
        // neither the window nor its page was created anew.
        w->close();
        QVERIFY(!w->isVisible());
        items.at(1)->trigger();
        QCOMPARE(d->window(), w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->contentViewController(), page);
    }

    // The menu item starts the saved region's translation while signed in; signed out it
    // cannot be chosen.
    void menuTranslatesTheSavedRegion() {
        AppDelegate *d = launch();
        QAction *item = d->translateSavedRegionAction();
        QVERIFY(item);
        QMenu *windowMenu = qobject_cast<QMenu *>(item->parent());
        QVERIFY(windowMenu);
        // The item's enabled state is worked out when the menu is about to show. Emitting the
        // signal by hand brings it up to date without opening a popup, and this is repeated after
        // the profile is stored.
        Q_EMIT windowMenu->aboutToShow();
        QVERIFY(!item->isEnabled());
        storeProfile(QStringLiteral("7"));
        Q_EMIT windowMenu->aboutToShow();
        QVERIFY(item->isEnabled());
        item->trigger();
        QVERIFY(TestHelpers::waitUntil([] { return ScreenTanslateTool::shared().isRunning(); }));
        // The tool is a singleton and would otherwise keep running into the following tests.
        ScreenTanslateTool::shared().stop();
    }

    void overlaysGoIntoTheMainWindow() {
        AppDelegate *d = launch();
        ProgressHUD &hud = ProgressHUD::shared();
        // With no container set, the overlay falls back to the main window.
        hud.containerView = nullptr;
        QCOMPARE(hud.hudContainer(), d->window());
        hud.show(QStringLiteral("加载中"), ProgressHUDMode::indeterminate);
        QCOMPARE(hud.parentWidget(), d->window());
        // A new page goes under the overlay, not over it.
        d->showLoginOrHome();
        QWidget *page = d->window()->contentViewController();
        // Qt keeps child widgets in stacking order, later ones on top, so the overlay's larger
        // index means that it lies above the new page.
        const QObjectList children = d->window()->children();
        QVERIFY(children.indexOf(&hud) > children.indexOf(page));
    }

    void homeShowsTheSelectedPage() {
        const HomeFeaturePages saved = HomeFeaturePages::shared();
        // The page table is shared by the whole process. The guard puts the saved copy back even
        // when a check returns early, and since it is declared before home, it runs after home has
        // been destroyed.
        const auto restore = qScopeGuard([&] { HomeFeaturePages::shared() = saved; });
        // A plain widget stands in for the account page, so the test does not depend on what the
        // real one needs.
        HomeFeaturePages::shared().accountPage = [](HomeVC *) { return new QWidget; };
        HomeVC home;
        QCOMPARE(home.shownIndex(), 0);
        QWidget *main = home.currentPage();
        // Selecting takes two steps: the index is assigned, then showSelectedPage() puts the
        // matching page up.
        home.selectIndex = 1;
        home.showSelectedPage();
        QWidget *account = home.currentPage();
        QVERIFY(account && account != main);
        home.selectIndex = 0;
        home.showSelectedPage();
        // The pointers are compared, so a fresh page of the same kind would fail: switching 0, 1,
        // 0, 1 must give back the same two widgets.
        QCOMPARE(home.currentPage(), main);
        home.selectIndex = 1;
        home.showSelectedPage();
        QCOMPARE(home.currentPage(), account); // created once, kept
    }
};

VELQO_TEST(TestAppStart)
#include "TestAppStart.moc"
