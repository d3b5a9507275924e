/*
 * Tests the shared option manager from stored settings to windows on screen. A setter changes the
 * option, saves that field in the signed-in user's stored model and, except for the background
 * colour, posts a notification; opening the floating window sends the stored model back through
 * the same setters. The remaining tests cover the floating and settings windows, how closing stops
 * the live page, and the way back to the home page. The manager is shared by all tests, so init()
 * resets the stored defaults before each one and cleanup() closes the floating window after it.
 */
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <tuple>

#include "app/AppDelegate.h"
#include "core/Defaults.h"
#include "core/TranslateOptions.h"
#include "core/TranslateSettingModel.h"
#include "core/UserBaseModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "home/HomeVC.h"
#include "live/TranslateOptionView.h"
#include "live/VQTranslatePagerVC.h"
#include "platform/notify/NotificationCenter.h"
#include "signin/LoginVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
// S is posted by the setters for text size, bilingual display, line count and text colours, M by
// the one for the microphone relay.
const QString S = VQGlobalOptionManager::kChangTranslateSetting;
const QString M = VQGlobalOptionManager::kChangTranslateSettingMic;

// Records the option notifications in the order they are posted.
struct Announcements : QObject {
    QStringList names;
    Announcements() {
        for (const QString &n : {S, M})
            NotificationCenter::defaultCenter().addObserver(
                this, n, [this](const Notification &x) { names << x.name; });
    }
};

// Stores a model with nothing but the user id filled in. The id becomes part of the settings key:
// user "5" gives "translateSetting5".
void signInAs(const QString &userId) {
    UserBaseModel p;
    p.userId = userId;
    UserBaseModel::store(p);
}

// The first call creates and launches the application delegate; later calls return the window of
// that same delegate. Tests therefore share one main window, and each sets the content controller
// and window state it needs before acting.
MainWindow *mainWindow() {
    static AppDelegate *delegate = [] {
        auto *d = new AppDelegate;
        d->launch();
        return d;
    }();
    return delegate->window();
}

// Gives null both when no floating window is open and when the open one holds no pager, so one
// check covers both.
VQTranslatePagerVC *livePage() {
    QWidget *w = VQGlobalOptionManager::shared().translateWindow();
    return w ? w->findChild<VQTranslatePagerVC *>() : nullptr;
}
} // namespace

class TestVQGlobalOptionManager : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Signing in has to come before a test touches the settings, since their key depends on the
    // user id.
    void init() {
        TestHelpers::resetUserDefaults();
        signInAs("5");
    }
    // Also runs after a test that failed halfway, so an open window does not reach the next one.
    // Draining the main queue lets work posted by the close finish here instead of during the next
    // test.
    void cleanup() {
        VQGlobalOptionManager::shared().closeTranslateWindow();
        TestHelpers::drainMainQueue(20);
    }

    // Runs first: nothing has opened the floating window in this process yet.
    void startsWithInitialValuesWhateverIsStored() {
        TranslateSettingModel stored;
        stored.fontSize = 24;
        Defaults::set(TranslateSettingModel::key(), stored);
        // The stored size is 24, yet 12 is read: storing a model does not change the options until
        // the floating window is opened.
        QCOMPARE(VQGlobalOptionManager::shared().fontSize(), 12);
        QCOMPARE(VQGlobalOptionManager::shared().backgroundColor(), QString("#1D1E1F"));
    }

    void setterSavesOneFieldAndAnnounces_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QStringList>("posted");
        QTest::newRow("fontSize") << "fontSize" << QStringList{S};
        QTest::newRow("isShowBilingual") << "isShowBilingual" << QStringList{S};
        QTest::newRow("subtitleLines") << "subtitleLines" << QStringList{S};
        QTest::newRow("originalTextColor") << "originalTextColor" << QStringList{S};
        QTest::newRow("translationTextColor") << "translationTextColor" << QStringList{S};
        QTest::newRow("isMicRelay") << "isMicRelay" << QStringList{M};
        QTest::newRow("backgroundColor") << "backgroundColor" << QStringList{};
    }
    void setterSavesOneFieldAndAnnounces() {
        QFETCH(QString, property);
        QFETCH(QStringList, posted);
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        // Nothing is stored after init(), so the first save has to start from the default model
        // and change one field of it.
        TranslateSettingModel expected = TranslateSettingModel::defaultModel();
        // Created outside the loop so that it hears both rounds.
        Announcements heard;
        // Twice: the same value again is saved and announced again.
        for (int round = 0; round < 2; ++round) {
            // The comma puts the setter call and the matching change to the expected model under
            // one condition, so the two cannot drift apart.
            if (property == "fontSize")
                o.setFontSize(20), expected.fontSize = 20;
            if (property == "isShowBilingual")
                o.setIsShowBilingual(0), expected.isShowBilingual = 0;
            if (property == "subtitleLines")
                o.setSubtitleLines(3), expected.subtitleLines = 3;
            if (property == "originalTextColor")
                o.setOriginalTextColor("#112233"), expected.originalTextColor = "#112233";
            if (property == "translationTextColor")
                o.setTranslationTextColor("#445566"), expected.translationTextColor = "#445566";
            if (property == "isMicRelay")
                o.setIsMicRelay(true), expected.isMicRelay = true;
            if (property == "backgroundColor")
                o.setBackgroundColor("#010203"), expected.backgroundColor = "#010203";
        }
        // Two rounds give the row's list twice: S, S for fontSize, M, M for isMicRelay and an
        // empty list for backgroundColor.
        QCOMPARE(heard.names, posted + posted);
        QCOMPARE(Defaults::get(TranslateSettingModel::key()), std::optional(expected));
        QVERIFY(UserDefaults::standard().contains("translateSetting5"));
    }

    void setterKeepsTheOtherStoredFields() {
        TranslateSettingModel stored;
        stored.fontSize = 16;
        stored.isMicRelay = true;
        Defaults::set(TranslateSettingModel::key(), stored);
        // The setter must read the stored model, change one field and write it back. Saving the
        // manager's own current options instead could overwrite the 16 and the relay flag, which
        // were stored without going through it.
        VQGlobalOptionManager::shared().setSubtitleLines(2);
        stored.subtitleLines = 2;
        QCOMPARE(Defaults::get(TranslateSettingModel::key()), std::optional(stored));
    }

    // The options live in one place: what the widget-free holder sets, the manager reads, and
    // the other way round, so the speech layer and the pages never see two different values.
    void eachOptionHasOnePlace_data() {
        QTest::addColumn<bool>("throughManager");
        QTest::newRow("set through the manager") << true;
        QTest::newRow("set through the holder") << false;
    }
    void eachOptionHasOnePlace() {
        QFETCH(bool, throughManager);
        VQGlobalOptionManager &manager = VQGlobalOptionManager::shared();
        TranslateOptions &holder = TranslateOptions::shared();
        // A generic lambda, because the manager and the holder are unrelated types here that share
        // setter names. The same calls can then go through either one.
        const auto setAll = [](auto &o) {
            o.setIsTranslate(true);
            o.setIsMicRelay(true);
            o.setFontSize(30);
            o.setIsShowBilingual(1);
            o.setSubtitleLines(3);
            o.setOriginalTextColor("#101010");
            o.setTranslationTextColor("#202020");
            o.setBackgroundColor("#303030");
        };
        if (throughManager)
            setAll(manager);
        else
            setAll(holder);
        const auto seen = [](const auto &o) {
            return std::tuple(o.isTranslate(), o.isMicRelay(), o.fontSize(), o.isShowBilingual(), o.subtitleLines(),
                              o.originalTextColor(), o.translationTextColor(), o.backgroundColor());
        };
        const auto expected = std::tuple(true, true, 30, 1, 3, QString("#101010"), QString("#202020"),
                                         QString("#303030"));
        // Both sides are read whichever one was written, so a private copy in either would show up
        // in one of the two rows.
        QVERIFY(seen(manager) == expected);
        QVERIFY(seen(holder) == expected);
        // The shared options outlive this test, so translation is switched off again for the ones
        // that follow.
        manager.setIsTranslate(false);
    }

    void openingLoadsTheStoredModelThroughTheSetters() {
        TranslateSettingModel stored;
        stored.fontSize = 24;
        stored.isMicRelay = true;
        stored.subtitleLines = 2;
        stored.isShowBilingual = 1;
        stored.backgroundColor = "#204060";
        stored.originalTextColor = "#AAAAAA";
        stored.translationTextColor = "#BBBBBB";
        Defaults::set(TranslateSettingModel::key(), stored);
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        Announcements heard;
        o.openTranslateWindow();
        // Seven fields are stored but six notifications come, because the background colour posts
        // none. M comes second, so the relay flag is loaded right after the first field; the order
        // of the list is part of the check.
        QCOMPARE(heard.names, QStringList({S, M, S, S, S, S}));
        QCOMPARE(o.fontSize(), 24);
        QVERIFY(o.isMicRelay());
        QCOMPARE(o.backgroundColor(), QString("#204060"));
        // Loading goes through setters that save, yet the stored model must come out the same: a
        // save partway through may not replace fields that are still to be loaded.
        QCOMPARE(Defaults::get(TranslateSettingModel::key()), std::optional(stored));

        // A second open builds no second window and loads again.
        QWidget *first = o.translateWindow();
        o.openTranslateWindow();
        QCOMPARE(o.translateWindow(), first);
        // Six from the first open and six from the second.
        QCOMPARE(heard.names.size(), 12);
    }

    void openingWithNothingStoredPostsNothing() {
        Announcements heard;
        VQGlobalOptionManager::shared().openTranslateWindow();
        QVERIFY(heard.names.isEmpty());
        // Opening does not write a default model either, so the store still shows that the user
        // has chosen nothing.
        QVERIFY(!Defaults::get(TranslateSettingModel::key()));
    }

    void frameRule() {
        // The window is 900 x 200, centred across the screen and 100 above its bottom edge: (1440
        // - 900) / 2 = 270 and 900 - 200 - 100 = 600. The second screen starts at x = 1920, which
        // gives 1920 + 270 = 2190.
        QCOMPARE(VQGlobalOptionManager::translateWindowFrame(QRect(0, 0, 1440, 900)),
                 QRect(270, 600, 900, 200));
        QCOMPARE(VQGlobalOptionManager::translateWindowFrame(QRect(1920, 0, 1440, 900)),
                 QRect(2190, 600, 900, 200));
    }

    void floatingWindowOnScreen() {
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        // Set explicitly because an earlier test may have left another colour in the shared
        // options. The call also saves it, so opening loads this same colour.
        o.setBackgroundColor("#1D1E1F");
        o.openTranslateWindow();
        QWidget *w = o.translateWindow();
        QVERIFY(w && w->isVisible() && w->isWindow());
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(w->geometry(), VQGlobalOptionManager::translateWindowFrame(screen));
        // QRect::bottom() is one less than top plus height, so 1 is added on both sides to compare
        // the real edges.
        QCOMPARE(w->geometry().bottom() + 1, screen.bottom() + 1 - 100);
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(livePage());

        const QColor bg = w->palette().color(QPalette::Window);
        // rgb() leaves out the opacity, so that is checked separately, with a tolerance because
        // QColor stores alpha as an integer.
        QCOMPARE(bg.rgb(), QColor("#1D1E1F").rgb());
        QVERIFY(qAbs(bg.alphaF() - 0.7) < 0.01);

        // A new background recolours the open window, still at 0.7, and announces nothing.
        Announcements heard;
        o.setBackgroundColor("#336699");
        QCOMPARE(w->palette().color(QPalette::Window).rgb(), QColor("#336699").rgb());
        QVERIFY(qAbs(w->palette().color(QPalette::Window).alphaF() - 0.7) < 0.01);
        QVERIFY(heard.names.isEmpty());
    }

    void settingWindowBuiltOnceCentred() {
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        QWidget *w = o.settingWindow();
        QCOMPARE(o.settingWindow(), w);
        QCOMPARE(w->size(), QSize(900, 500));
        // Centred in the available area, which leaves out system bars, whereas the floating window
        // is placed by the full screen geometry.
        QCOMPARE(w->frameGeometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
        QCOMPARE(w->palette().color(QPalette::Window), QColor(240, 248, 246));
        // settingWindow() builds the window; this call is what brings it on screen.
        VQGlobalOptionManager::deminiaturize(w);
        QVERIFY(w->isVisible());
        w->close();
        QCOMPARE(o.settingWindow(), w); // closing only hides it
    }

    // The settings icon of the floating subtitles opens the settings above them: they stay on
    // top as the subtitles do, in front and active. Opened from an ordinary window they do not.
    void settingsOpenAboveTheFloatingSubtitles() {
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        o.openTranslateWindow();
        QWidget *floating = o.translateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(floating));
        QVERIFY(floating->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(TestHelpers::fireClicks(livePage()->optionView()->settingImg()), 1);
        QWidget *settings = o.settingWindow();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QVERIFY(settings->windowFlags() & Qt::WindowStaysOnTopHint);
        // Activation is up to the window system and arrives asynchronously, so it is waited for.
        QVERIFY(TestHelpers::waitUntil([&] { return QApplication::activeWindow() == settings; }));
        settings->close();

        QWidget plain;
        plain.show();
        // The same settings window is used again and has to lose the top hint it was given above.
        // Changing window flags hides a widget in Qt, so its visibility is checked as well.
        o.showSettingWindow(&plain);
        QVERIFY(settings->isVisible());
        QVERIFY(!(settings->windowFlags() & Qt::WindowStaysOnTopHint));
        settings->close();
        o.closeTranslateWindow();
    }

    // The user's close and closeTranslateWindow run the same stop steps.
    void closingStopsTheLivePage_data() {
        QTest::addColumn<bool>("byUser");
        QTest::newRow("close button") << true;
        QTest::newRow("closeTranslateWindow") << false;
    }
    void closingStopsTheLivePage() {
        QFETCH(bool, byUser);
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        o.openTranslateWindow();
        // Guarded pointers turn null when their object is deleted, which lets the checks below
        // tell a closed window from a destroyed one.
        QPointer<QWidget> window = o.translateWindow();
        QPointer<VQTranslatePagerVC> page = livePage();
        QVERIFY(page);
        // Puts the page into a running state by hand: a ticking timer, the playing flag and the
        // translate option. Each is checked after the close. The timer is a child of the page and
        // lives as long as it does.
        auto *clock = new QTimer(page);
        clock->start(1000);
        page->timeTimer = clock;
        page->isPlaying = true;
        o.setIsTranslate(true);
        // Counted after opening, so the live page's subscriptions are already included.
        const int observers = NotificationCenter::defaultCenter().observerCount(S);

        if (byUser)
            window->close();
        else
            o.closeTranslateWindow();

        QVERIFY(!o.translateWindow());
        QVERIFY(!window || !window->isVisible());
        // The page must outlive the close itself, because its deletion is deferred; its flag and
        // timer can still be read here.
        QVERIFY(page);
        QVERIFY(!page->isPlaying);
        QVERIFY(!o.isTranslate());
        QVERIFY(!clock->isActive());
        // One observer of S has to go at the close and not with the later deletion, or a closed
        // page would still react to option changes.
        QCOMPARE(NotificationCenter::defaultCenter().observerCount(S), observers - 1);

        // Dropped, and the next open makes a fresh window and page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The line above delivers the pending deferred deletions at once, so the window is gone
        // without returning to the event loop.
        QVERIFY(window.isNull());
        o.openTranslateWindow();
        QVERIFY(o.translateWindow() && livePage());
        QVERIFY(!page);
    }

    void closeSettingWindowShowsTheAccountPage() {
        MainWindow *w = mainWindow();
        w->setContentViewController(new HomeVC);
        // Minimised on purpose: closing the settings has to restore the main window as well as
        // switch its page.
        w->showMinimized();
        VQGlobalOptionManager &o = VQGlobalOptionManager::shared();
        QWidget *settings = o.settingWindow();
        VQGlobalOptionManager::deminiaturize(settings);
        o.closeSettingWindow();
        QVERIFY(!settings->isVisible());
        auto *home = qobject_cast<HomeVC *>(w->contentViewController());
        QVERIFY(home);
        // The account page is at index 1 of the home page.
        QCOMPARE(home->shownIndex(), 1);
        QVERIFY(w->isVisible() && !w->isMinimized());
    }

    // From the sign-in page of a signed-in user, showHome puts the home page up first.
    void showHomeRunsOnTheHomePage() {
        MainWindow *w = mainWindow();
        // init() has signed user 5 in, so this is a sign-in page shown although a user is present.
        // The window is hidden too, and showHome() has to put both right.
        w->setContentViewController(new LoginVC);
        w->hide();
        HomeVC *seen = nullptr;
        VQGlobalOptionManager::shared().showHome([&](QWidget *home) { seen = qobject_cast<HomeVC *>(home); });
        QVERIFY(!seen); // runs on the main queue
        // The callback writes to a local by reference, so the test may not return before it has
        // run.
        QVERIFY(TestHelpers::waitUntil([&] { return seen != nullptr; }));
        // The cast is there because QCOMPARE needs both sides to have the same type.
        QCOMPARE(static_cast<QWidget *>(seen), w->contentViewController());
        QVERIFY(w->isVisible());
    }

    void closingWithoutWindowIsHarmless() {
        // cleanup() relies on this, as it closes the floating window after every test whether or
        // not one was opened.
        VQGlobalOptionManager::shared().closeTranslateWindow();
        QVERIFY(!VQGlobalOptionManager::shared().translateWindow());
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this .cpp and not in
// a header.
VELQO_TEST(TestVQGlobalOptionManager)
#include "TestVQGlobalOptionManager.moc"
