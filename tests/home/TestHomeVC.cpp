/*
 * Runs the home screen in the application's own main window, with a local backend answering its
 * requests, and drives it by mouse clicks and direct calls. The window is created once and shared
 * by the tests, so init puts back what they change around it: settings, sign-in, replies, recorded
 * requests, caught addresses and page factories. Replies have to be set before a HomeVC is built,
 * because its construction already sends requests. Results come through the event loop: waitUntil
 * waits for what should happen, and drainMainQueue leaves time for what should not.
 */
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "app/AppDelegate.h"
#include "core/AIInterviewModel.h"
#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/FNetworkTool.h"
#include "core/MeetingSettingsModel.h"
#include "core/SecretListModel.h"
#include "core/SystemSysSwitchModel.h"
#include "core/UserBaseModel.h"
#include "home/ChatWKPage.h"
#include "home/HomeBannerCell.h"
#include "home/HomeFeaturePages.h"
#include "home/HomeHeaderView.h"
#include "home/HomeLeftView.h"
#include "home/HomeMainView.h"
#include "home/HomeTip1View.h"
#include "home/HomeTip2View.h"
#include "home/HomeVC.h"
#include "platform/defaults/UserDefaults.h"
#include "signin/LoginVC.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "support/UrlCatcher.h"
#include "uikit/ContactCustomerAlertView.h"
#include "uikit/HomeTipNoView.h"
#include "uikit/TipAlertView.h"
#include "uikit/VersionForceAlertView.h"

using TestHelpers::waitUntil;

// The home screen in the application's main window, against a stand-in backend.
class TestHomeVC : public QObject {
    Q_OBJECT

    FakeBackend *m_backend = nullptr;
    // The baseline without factories, copied in initTestCase and put back before and after each
    // test.
    HomeFeaturePages m_savedPages;
    UrlCatcher m_urls;

    static MainWindow *mainWindow() {
        // The delegate is built on the first call and kept for the rest of the process, so later
        // calls return the same window with whatever content the last test left in it.
        static AppDelegate *delegate = [] {
            auto *d = new AppDelegate;
            d->launch();
            // The first screen follows once the settings file is read.
            TestHelpers::waitUntil([] { return UserDefaults::standard().isLoaded(); });
            // Lets the application's own first screen arrive now; arriving later, it could replace
            // the home screen a test has just set.
            TestHelpers::drainMainQueue(50);
            return d;
        }();
        return delegate->window();
    }

    // Signed in means both a token in the settings and a stored profile. pageSwitcher checks that
    // signing out removes the two of them.
    static void signIn() {
        UserDefaults::standard().setValue(QStringLiteral("login_token"), QStringLiteral("tok"));
        UserBaseModel profile;
        profile.userId = QStringLiteral("42");
        UserBaseModel::store(profile);
    }

    // A new home screen as the main window's content.
    HomeVC *showHome() {
        // The main window holds the home as its content, and a home that sign-out replaces is
        // deleted through the event loop, so the pointer must not be used after that. Tests that
        // need the state before queued work has run build the home themselves, because the drain
        // below runs such work.
        auto *home = new HomeVC;
        mainWindow()->setContentViewController(home);
        TestHelpers::drainMainQueue(20);
        return home;
    }

    // A stand-in page of another feature; stops records the pages told to stop.
    static HomeFeaturePages::Make standIn(const QString &name, QSize size = QSize(900, 600)) {
        // Name and size are captured by value, since the factory is called long after this
        // function has returned. The object name is how the tests recognise the page, which is
        // made without a parent and is placed by its caller.
        return [name, size](HomeVC *) {
            auto *page = new QWidget;
            page->setObjectName(name);
            page->resize(size);
            return page;
        };
    }

    // A closed window can stay among the top-level widgets until it is deleted, so only visible
    // ones are counted.
    static QList<QWidget *> chatWindows() {
        QList<QWidget *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<ChatWKPage *>())
                out.append(w);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        m_backend = new FakeBackend(this);
        // Addresses meant for the desktop are recorded in m_urls instead of opening a browser. The
        // file scheme is caught as well, so that a file address let through by mistake would show
        // up in the list.
        QDesktopServices::setUrlHandler("https", &m_urls, "open");
        QDesktopServices::setUrlHandler("http", &m_urls, "open");
        QDesktopServices::setUrlHandler("file", &m_urls, "open");
        // No feature pages but the stand-ins each test gives.
        HomeFeaturePages::shared() = HomeFeaturePages();
        m_savedPages = HomeFeaturePages::shared();
        qputenv("VELQO_SERVICE_CHAT_URL", "");
        mainWindow()->setStyleMask(MainWindow::standard); // as every way home does
    }

    void init() {
        // The reset has to come before signIn, or it would wipe the token and profile just
        // written.
        TestHelpers::resetUserDefaults();
        signIn();
        FNetworkTool::setBaseHost(m_backend->baseUrl());
        m_backend->clearReplies();
        // Tests compare the exact number and order of requests, so those of an earlier test must
        // not be counted.
        m_backend->clearRequests();
        m_urls.urls.clear();
        HomeFeaturePages::shared() = m_savedPages;
    }

    void cleanup() {
        // Replies still on their way land here, not in the next test.
        TestHelpers::drainMainQueue(100);
        // Factories and stop functions set by a test capture its local variables by reference, and
        // those are gone by now, so the set must not stay in place for a later caller.
        HomeFeaturePages::shared() = m_savedPages;
    }

    void cleanupTestCase() {
        // The handlers point at m_urls, which is destroyed with this object.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(scheme);
    }

    // The four start-up requests go out in order when the screen is built; the version check
    // follows when it appears. Their replies become the stored profile, service entries and
    // switches, and the carousel.
    void startupRequestsAndTheirReplies() {
        m_backend->replySuccess("/api/Member/getuserinfo", QJsonObject{{"id", "42"}, {"nickName", "Ann"}});
        // The service list needs a local field beside result at the top of the envelope, so this
        // reply is built by hand instead of with replySuccess.
        m_backend->setHandler("/api/SecretKey/GetDefaultList", [](const FakeBackend::Request &) {
            QJsonObject env = FakeBackend::envelope(
                true, "ok", QJsonArray{QJsonObject{{"isHeight", 1}, {"name", "x"}, {"key", "CIPHER"}}});
            env.insert("local", 1);
            FakeBackend::Reply reply;
            reply.body = QJsonDocument(env).toJson();
            return reply;
        });
        // The picture addresses lead to the local machine, so no outside network is needed; the
        // test compares the addresses and not the pictures.
        m_backend->replySuccess(
            "/api/banner/getlist",
            QJsonArray{QJsonObject{{"bannerUrl", "http://127.0.0.1:1/a.png"}, {"type", 1}},
                       QJsonObject{{"bannerUrl", "http://127.0.0.1:1/b.png"}, {"type", 11}}});
        m_backend->replySuccess("/api/SysConfig/GetSysSwitch", QJsonObject{{"gjModel", 2}, {"txtModel", 1}});
        m_backend->replySuccess("/api/sysversion/getversion", QJsonObject{{"version", "0.0.1"}});

        // Built but not yet on screen: no version check.
        auto *home = new HomeVC;
        const QStringList startup = {"/api/Member/getuserinfo", "/api/SecretKey/GetDefaultList",
                                     "/api/banner/getlist", "/api/SysConfig/GetSysSwitch"};
        QVERIFY(waitUntil([&] { return m_backend->requests().size() >= 4; }));
        // Four requests have arrived, but a fifth might still be on its way. The pause gives it
        // time to show up, so the exact comparison also proves that no version check was sent yet.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(m_backend->requestPaths(), startup);

        // Becoming the window's content makes the screen appear, and that sends the fifth request.
        mainWindow()->setContentViewController(home);
        QVERIFY(waitUntil([&] { return m_backend->requests().size() == 5; }));
        QCOMPARE(m_backend->requestPaths().last(), QString("/api/sysversion/getversion"));
        for (const FakeBackend::Request &r : m_backend->requests())
            QCOMPARE(r.method, QString("GET"));

        QVERIFY(waitUntil([&] { return home->mainView()->bannerArr().size() == 2; }));
        QCOMPARE(home->mainView()->bannerArr(),
                 QStringList({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png"}));
        // The view keeps the picture addresses while the home keeps the whole models. Both use the
        // same order, because a tap's index is looked up in the models.
        QCOMPARE(home->bannerArr.at(1).type, 11);
        QVERIFY(waitUntil([] { return Defaults::get(SystemSysSwitchModel::key()).has_value(); }));
        QCOMPARE(Defaults::get(SystemSysSwitchModel::key())->gjModel, 2);
        QVERIFY(waitUntil([] { return !Defaults::value(SecretListModel::listKey()).isEmpty(); }));
        const SecretListModel entry = Defaults::value(SecretListModel::listKey()).first();
        // The name x from the reply is replaced, since the entry has isHeight 1 and the envelope's
        // local is 1.
        QCOMPARE(entry.name, QString("港澳台通用节点"));
        QCOMPARE(entry.local, 1);
        // Stored as received: the encrypted key, never a decrypted one.
        const QJsonValue stored = UserDefaults::standard().value("secretList");
        QCOMPARE(stored.toArray().first().toObject().value("key").toString(), QString("CIPHER"));
        // signIn stored the profile without a nickname, so Ann can only have come from the reply.
        QVERIFY(
            waitUntil([] { return UserBaseModel::stored() && UserBaseModel::stored()->nickName == "Ann"; }));
        QVERIFY(!home->versionView()->isVisible()); // 0.0.1 is not newer
    }

    void failedRepliesChangeNothing() {
        // An entry from before makes an overwrite visible: an empty or failed reply that was
        // stored would remove it.
        SecretListModel kept;
        kept.name = "kept";
        Defaults::set(SecretListModel::listKey(), QList<SecretListModel>{kept});
        for (const char *path :
             {"/api/Member/getuserinfo", "/api/SecretKey/GetDefaultList", "/api/banner/getlist",
              "/api/SysConfig/GetSysSwitch", "/api/sysversion/getversion"})
            m_backend->replyUnusual(path, QString());
        HomeVC *home = showHome();
        // All five requests still go out, so a failed reply does not hold back the ones after it.
        QVERIFY(waitUntil([&] { return m_backend->requests().size() == 5; }));
        // Unchanged state cannot be waited for, so the replies get a fixed time to be handled
        // before the checks.
        TestHelpers::drainMainQueue(200);
        QCOMPARE(Defaults::value(SecretListModel::listKey()).first().name, QString("kept"));
        QVERIFY(!Defaults::get(SystemSysSwitchModel::key()));
        QCOMPARE(UserBaseModel::stored()->userId, QString("42"));
        QVERIFY(home->mainView()->bannerArr().isEmpty());
    }

    // The carousel's arrows show only while there are banners to page through.
    void bannerArrowsOnlyOverBanners() {
        // Without a usable list the carousel stays empty until the test fills it by hand.
        m_backend->replyUnusual("/api/banner/getlist", QString());
        HomeVC *home = showHome();
        // A widget counts as visible only when all its parents are shown, so without a shown
        // window the arrow checks would say nothing about the arrows.
        mainWindow()->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        QVERIFY(waitUntil([&] { return !m_backend->requestsTo("/api/banner/getlist").isEmpty(); }));
        TestHelpers::drainMainQueue(200);
        HomeMainView *view = home->mainView();
        QVERIFY(view->bannerArr().isEmpty());
        QVERIFY(!view->leftImg()->isVisible());
        QVERIFY(!view->rightImg()->isVisible());

        // The arrows follow the list within the call itself, hence no waiting between these steps.
        view->setBannerArr({"http://127.0.0.1:1/a.png", "http://127.0.0.1:1/b.png"});
        QVERIFY(view->leftImg()->isVisible());
        QVERIFY(view->rightImg()->isVisible());
        view->setBannerArr({});
        QVERIFY(!view->leftImg()->isVisible());
        QVERIFY(!view->rightImg()->isVisible());
    }

    // Types 1 and 2 open their address (web addresses only), 11 a new chat window each time,
    // every other type and position nothing.
    void bannerDispatch() {
        HomeVC *home = showHome();
        const auto banner = [](int type, const QString &address) {
            HomeBannerModel b;
            b.type = type;
            b.address = address;
            return b;
        };
        // A tap looks up its model here by index, so this list and the six cells made below must
        // have the same length and order.
        home->bannerArr = {banner(1, "https://site.example/a"), banner(2, "http://site.example/b"),
                           banner(2, "file:///etc/passwd"),     banner(11, "https://ignored.example"),
                           banner(3, "https://no.example"),     banner(0, "https://no.example")};
        home->mainView()->setBannerArr(QStringList(6, QString()));
        QCOMPARE(home->mainView()->bannerCells().size(), 6);

        // One real click shows that a cell is connected to the handler; the other indexes call the
        // handler directly.
        QTest::mouseClick(home->mainView()->bannerCells().at(0), Qt::LeftButton);
        home->handleBannerTap(1);
        // Index 2 has an opening type but a file address, 4 and 5 have types 3 and 0, and 6 and -1
        // lie outside the list of six. So just the addresses of 0 and 1 are recorded.
        home->handleBannerTap(2);
        home->handleBannerTap(4);
        home->handleBannerTap(5);
        home->handleBannerTap(6);
        home->handleBannerTap(-1);
        QCOMPARE(m_urls.urls, QList<QUrl>({QUrl("https://site.example/a"), QUrl("http://site.example/b")}));

        // Counted as a difference, so that a chat window already open does not disturb the check.
        const int before = int(chatWindows().size());
        home->handleBannerTap(3);
        QCOMPARE(chatWindows().size(), before); // opened from the main queue
        QVERIFY(waitUntil([&] { return chatWindows().size() == before + 1; }));
        home->handleBannerTap(3);
        QVERIFY(waitUntil([&] { return chatWindows().size() == before + 2; }));
        QWidget *chat = chatWindows().last();
        QCOMPARE(chat->size(), QSize(700, 600));
        // The chat banner has an address too, but it is ignored: the list still holds the two from
        // before.
        QVERIFY(m_urls.urls.size() == 2);
        for (QWidget *w : chatWindows())
            w->close();
        // Closing is waited for, so that no chat window is carried into a later test.
        QVERIFY(waitUntil([&] { return chatWindows().isEmpty(); }));
    }

    // The sidebar's indexes choose the content page; 7 only lays the sign-out confirmation
    // over the current page, whose button signs out.
    void pageSwitcher() {
        HomeFeaturePages &pages = HomeFeaturePages::shared();
        int accountsMade = 0;
        // Counts how often the page is built, to tell a page shown again from one made anew.
        pages.accountPage = [&accountsMade](HomeVC *h) {
            ++accountsMade;
            return standIn("account")(h);
        };
        pages.settingsPage = standIn("settings");
        HomeVC *home = showHome();
        QWidget *homePage = home->mainView();
        QCOMPARE(home->currentPage(), homePage);

        QTest::mouseClick(home->leftView()->myBtn(), Qt::LeftButton);
        // selectIndex follows the click and shownIndex the page on display. They agree for indexes
        // that replace the page and part at 7 below, where 7 is selected while 0 stays shown.
        QCOMPARE(home->selectIndex, 1);
        QCOMPARE(home->shownIndex(), 1);
        QCOMPARE(home->currentPage()->objectName(), QString("account"));
        QVERIFY(home->currentPage()->isVisible() && !homePage->isVisible());
        // The page begins 180 from the left and 50 from the top and takes the remaining height;
        // its right edge is at 980, where the AI panel starts when docked.
        QCOMPARE(home->currentPage()->geometry(), QRect(180, 50, 800, home->height() - 50));
        QCOMPARE(home->leftView()->selectIndex, 1);

        QTest::mouseClick(home->leftView()->settingBtn(), Qt::LeftButton);
        QCOMPARE(home->currentPage()->objectName(), QString("settings"));
        QTest::mouseClick(home->leftView()->myBtn(), Qt::LeftButton);
        QCOMPARE(accountsMade, 1); // the same page again

        // The update page does not exist yet: the content area stays empty.
        QTest::mouseClick(home->leftView()->versionBtn(), Qt::LeftButton);
        // The index changes although there is no page for it, and currentPage is then null, so
        // code that uses it has to check.
        QCOMPARE(home->shownIndex(), 5);
        QVERIFY(!home->currentPage());

        QTest::mouseClick(home->leftView()->toolBtn(), Qt::LeftButton);
        // The home page was hidden and not deleted while others were shown, so the same object
        // comes back.
        QCOMPARE(home->currentPage(), homePage);
        QVERIFY(homePage->isVisible());

        QTest::mouseClick(home->leftView()->loingouBtn(), Qt::LeftButton);
        QCOMPARE(home->selectIndex, 7);
        QCOMPARE(home->shownIndex(), 0);
        // The sidebar's mark goes back to the page that is still shown, although the click was on
        // sign-out.
        QCOMPARE(home->leftView()->selectIndex, 0);
        QVERIFY(home->tip1View()->isVisible() && homePage->isVisible());
        // The confirmation covers the whole home screen, sidebar and header included, and not just
        // the content area.
        QCOMPARE(home->tip1View()->geometry(), home->rect());

        // Signing out deletes the home, so its end is watched through a QPointer and the plain
        // pointer is not used afterwards.
        QPointer<HomeVC> gone(home);
        QTest::mouseClick(home->tip1View()->sureBtn(), Qt::LeftButton);
        QVERIFY(qobject_cast<LoginVC *>(mainWindow()->contentViewController()));
        QCOMPARE(mainWindow()->backgroundColor(), QColor(Qt::white));
        QVERIFY(!UserBaseModel::stored());
        QVERIFY(!UserDefaults::standard().contains("login_token"));
        // The replaced home is deleted with a deferred-delete event. Sending such events by hand
        // makes it happen here and not at some later turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(gone.isNull());
    }

    // The AI page is docked at the right and the window is 1300 wide as home shows; switching
    // it off takes it away and narrows the window to 1000 at once, keeping origin and height.
    void aiDockWidths() {
        int made = 0;
        HomeFeaturePages::shared().aiChat = [&made](HomeVC *h) {
            ++made;
            return standIn("ai")(h);
        };
        // Starting at 1000 shows that the home itself widens the window.
        mainWindow()->resize(1000, 600);
        HomeVC *home = showHome();
        QVERIFY(waitUntil([home] { return home->dockedAIPage(); }));
        QWidget *ai = home->dockedAIPage();
        QVERIFY(ai->isVisible());
        // init has reset the settings, so a checked switch here means that the panel is on by
        // default.
        QVERIFY(home->headerView()->aiSwitch()->isChecked());
        QVERIFY(home->headerView()->cleanButton()->isVisible());
        QCOMPARE(mainWindow()->width(), 1300);
        // The left edge is 1300 - 320 = 980, exactly where the content area of 180 + 800 ends, so
        // the two neither overlap nor leave a gap.
        QCOMPARE(ai->geometry(), QRect(1300 - 320, 50, 320, home->height() - 50));

        const QPoint origin = mainWindow()->pos();
        const int height = mainWindow()->height();
        QTest::mouseClick(home->headerView()->aiSwitch(), Qt::LeftButton);
        // The click stores the choice and resizes the window before it returns; nothing is waited
        // for here.
        QCOMPARE(Defaults::value(DefaultsKeys::aiChatFlag()), false);
        QCOMPARE(mainWindow()->width(), 1000);
        QCOMPARE(mainWindow()->height(), height);
        QCOMPARE(mainWindow()->pos(), origin);
        // Switching off undocks the page but keeps the object, which is why ai can still be asked
        // and is the same page when docked again below.
        QVERIFY(!home->dockedAIPage() && !ai->isVisible());
        QVERIFY(!home->headerView()->cleanButton()->isVisible());

        QTest::mouseClick(home->headerView()->aiSwitch(), Qt::LeftButton);
        // The click has already applied the switch. Applying it a second time must change nothing:
        // same width, same page, no second build.
        home->applyAISwitch();
        QCOMPARE(mainWindow()->width(), 1300);
        QCOMPARE(home->dockedAIPage(), ai);
        QCOMPARE(made, 1);
        // Counts the visible pages by object name, so a second copy docked over the first would
        // give 2.
        int docked = 0;
        for (QWidget *w : home->findChildren<QWidget *>("ai"))
            docked += w->isVisible();
        QCOMPARE(docked, 1);
    }

    // The AI page (a web view, heavy to build) is built only once the panel has been drawn:
    // home first shows a white placeholder of the panel's size, in a window that has its width
    // from the start. With the panel off the page is never built, until the switch turns it on.
    void aiPageIsBuiltOnceThePanelShows_data() {
        QTest::addColumn<bool>("panelOn");
        QTest::newRow("panel on") << true;
        QTest::newRow("panel off, then switched on") << false;
    }
    void aiPageIsBuiltOnceThePanelShows() {
        QFETCH(bool, panelOn);
        // The choice must be stored before the home is built, because it decides the window's
        // width as soon as the home becomes the content.
        Defaults::set(DefaultsKeys::aiChatFlag(), panelOn);
        int made = 0;
        HomeFeaturePages::shared().aiChat = [&made](HomeVC *h) {
            ++made;
            QWidget *page = standIn("ai")(h);
            page->setStyleSheet(QStringLiteral("background: #102030;"));
            // Makes the plain widget paint its style sheet's background, which the pixel check at
            // the end reads.
            page->setAttribute(Qt::WA_StyledBackground);
            return page;
        };
        mainWindow()->resize(1000, 600);
        // showHome is avoided here because it runs the event loop, in which the page could already
        // be built before the first checks.
        auto *home = new HomeVC;
        mainWindow()->setContentViewController(home);
        QCOMPARE(made, 0);
        QCOMPARE(mainWindow()->width(), panelOn ? 1300 : 1000);
        const QRect panel(1300 - 320, 50, 320, home->height() - 50);
        if (panelOn) {
            QWidget *placeholder = home->dockedAIPlaceholder();
            QVERIFY(placeholder && placeholder->isVisible());
            QCOMPARE(placeholder->geometry(), panel);
            const QImage drawn = home->grab(panel).toImage();
            // A white centre is the placeholder; the page itself would be dark blue, #102030.
            QCOMPARE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2), QColor(Qt::white));
        } else {
            // Leaves time for a build that must not come, since the page would appear through the
            // event loop and not at once.
            TestHelpers::drainMainQueue(200);
            QCOMPARE(made, 0);
            QVERIFY(!home->dockedAIPlaceholder() && !home->dockedAIPage());
            QTest::mouseClick(home->headerView()->aiSwitch(), Qt::LeftButton);
            // The width changes with the click, while the page follows later, just as when the
            // panel is on from the start.
            QCOMPARE(mainWindow()->width(), 1300);
        }
        QVERIFY(waitUntil([home] { return home->dockedAIPage(); }));
        QCOMPARE(made, 1);
        // The page takes over the placeholder's exact place, and the placeholder has to go or it
        // could cover the page.
        QVERIFY(!home->dockedAIPlaceholder());
        QCOMPARE(home->dockedAIPage()->geometry(), panel);
        const QImage filled = home->grab(panel).toImage();
        QCOMPARE(filled.pixelColor(filled.width() / 2, filled.height() / 2), QColor(0x10, 0x20, 0x30));
    }

    // A feature window is built once, shown again while it exists, and closing it stops its
    // feature and forgets it, also after the home screen that built it is gone.
    void closingAFeatureWindowStopsItsFeature_data() {
        QTest::addColumn<int>("position");
        QTest::newRow("headphones") << 4;
        QTest::newRow("speech recognition") << 6;
        QTest::newRow("meeting") << 8;
    }
    void closingAFeatureWindowStopsItsFeature() {
        QFETCH(int, position);
        QList<QWidget *> stopped;
        HomeFeaturePages &pages = HomeFeaturePages::shared();
        // One stop function serves all three features; the recorded page shows which window it was
        // called for.
        const auto stop = [&stopped](QWidget *page) { stopped.append(page); };
        pages.headphones = standIn("page");
        pages.stopHeadphones = stop;
        pages.speechRecognition = standIn("page");
        pages.stopSpeechRecognition = stop;
        // The meeting page has its own size, so the window must take its size from the page and
        // not from a fixed value.
        pages.meeting = standIn("page", QSize(1000, 600));
        pages.stopMeeting = stop;
        // An older colour is stored first, so that the change made by opening the meeting can be
        // seen.
        MeetingSettingsModel old;
        old.backgroundColor = "#4a4a4a";
        Defaults::set(MeetingSettingsModel::key(), old);

        HomeVC *home = showHome();
        // Asks the home afresh each time, because the home forgets a window when it closes. It
        // must not be called after sign-out, when that home has been replaced.
        const auto window = [&]() -> HomeFeatureWindow * {
            return position == 4   ? home->headphonesWindow()
                   : position == 6 ? home->speechWindow()
                                   : home->meetingWindow();
        };
        QVERIFY(!window());
        home->openFeature(position);
        // The window deletes itself after closing, so it is held by a QPointer that turns null
        // with it.
        QPointer<HomeFeatureWindow> first = window();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->styleMask(), 11);
        QWidget *page = first->contentViewController();
        QCOMPARE(first->size(), page->size());
        // Opening a feature that already has a window must restore it from the minimised state and
        // not build a second one.
        first->showMinimized();
        home->openFeature(position);
        QCOMPARE(window(), first.data());
        QVERIFY(!first->isMinimized());
        // Opening the meeting also rewrites the stored setting: the #4a4a4a from above has become
        // #1D1E1F.
        if (position == 8)
            QCOMPARE(Defaults::value(MeetingSettingsModel::key()).backgroundColor, QString("#1D1E1F"));

        first->close();
        // The stop function runs and the window is forgotten inside close itself, while the window
        // object goes away a little later through the event loop. The page is compared by address
        // and not used.
        QCOMPARE(stopped, QList<QWidget *>{page});
        QVERIFY(!window());
        QVERIFY(waitUntil([&] { return first.isNull(); }));

        home->openFeature(position);
        QPointer<HomeFeatureWindow> second = window();
        QVERIFY(second && second->contentViewController() != page);

        // Signed out: the window stays open, and closing it still stops its feature.
        home->logout();
        QVERIFY(second && second->isVisible());
        QWidget *secondPage = second->contentViewController();
        // The home has been signed out, so stopping the feature must not depend on it.
        second->close();
        QCOMPARE(stopped.size(), 2);
        QCOMPARE(stopped.last(), secondPage);
        QVERIFY(waitUntil([&] { return second.isNull(); }));
    }

    // A tile whose feature has no page yet does nothing; the screen window only hides on close.
    void unbuiltFeaturesAndTheScreenWindow() {
        HomeVC *home = showHome();
        const int before = int(QApplication::topLevelWidgets().size());
        // init left no factories, so the tiles with a feature have nothing to build, and 9 and -1
        // are no tiles. Position 5 is left out because it shows a notice, checked below.
        for (int position : {1, 2, 3, 4, 6, 7, 8, 9, -1})
            home->openFeature(position);
        QCOMPARE(int(QApplication::topLevelWidgets().size()), before);
        QVERIFY(!home->headphonesWindow() && !home->screenWindow());

        home->openFeature(5);
        QVERIFY(home->tip2View()->isVisible());
        home->openMoreItem(3);
        QVERIFY(home->contactView()->isVisible());

        // The home already exists when this factory is set, so factories are looked up when a tile
        // is opened and not when the home is built.
        HomeFeaturePages::shared().screenTranslation = standIn("screen", QSize(800, 350));
        home->openFeature(1);
        QPointer<HomeFeatureWindow> screen = home->screenWindow();
        QVERIFY(screen && screen->isVisible());
        QCOMPARE(screen->styleMask(), 15);
        screen->close();
        QVERIFY(screen && !screen->isVisible());
        home->openFeature(1);
        // The hidden window is shown again with its page, unlike the headphones, speech and
        // meeting windows, which are built anew after closing.
        QCOMPARE(home->screenWindow(), screen.data());
        QVERIFY(screen->isVisible());
        // The screen window goes away with sign-out, whereas the windows of the test before stay
        // open until they are closed.
        home->logout();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(screen.isNull());
    }

    // The update alert comes up for an enabled notice of a newer version (segment by segment);
    // its button copies the package link and takes a non-forced alert away half a second later.
    void versionAlertGate_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("enable");
        QTest::addColumn<bool>("isForce");
        QTest::addColumn<bool>("shown");
        const QString running = VersionModel::runningVersion();
        // An extra segment makes a version newer than any running one, whatever its number. The
        // rows with 99.0 and 0.9.99 count on the running version lying between them.
        QTest::newRow("newer") << running + ".1" << true << false << true;
        QTest::newRow("newer, forced") << "99.0" << true << true << true;
        QTest::newRow("newer, disabled") << "99.0" << false << false << false;
        QTest::newRow("same") << running << true << false << false;
        QTest::newRow("older") << "0.9.99" << true << false << false;
    }
    void versionAlertGate() {
        QFETCH(QString, version);
        QFETCH(bool, enable);
        QFETCH(bool, isForce);
        QFETCH(bool, shown);
        m_backend->replySuccess("/api/sysversion/getversion",
                                QJsonObject{{"version", version},
                                            {"enable", enable},
                                            {"isForce", isForce},
                                            {"package", "https://dl.example/velqo.deb"},
                                            {"content", "修复问题"}});
        // The check is made once the page has the reply: its request finished in the client.
        bool answered = false;
        // The connection ends when watch is destroyed. It is declared after answered and so goes
        // first, which keeps the lambda from writing to a variable that no longer exists.
        QObject watch;
        connect(FNetworkTool::shared().networkAccessManager(), &QNetworkAccessManager::finished, &watch,
                [&answered](QNetworkReply *reply) {
                    // Other start-up replies finish here too, so the path is checked, and once
                    // true the value stays true whatever finishes later.
                    answered = answered || reply->url().path() == QLatin1String("/api/sysversion/getversion");
                });
        HomeVC *home = showHome();
        QVERIFY(waitUntil([&] { return answered; }, 60000));
        // The request has finished, but the page still needs time to act on the reply; the rows
        // that expect no alert depend on this pause.
        TestHelpers::drainMainQueue(200);
        VersionForceAlertView *alert = home->versionView();
        QCOMPARE(alert->isVisible(), shown);
        if (!shown)
            return;
        QCOMPARE(alert->parentWidget(), home);
        QCOMPARE(alert->tipLab()->text(), QString("修复问题"));
        QCOMPARE(alert->closeImg()->isVisible(), !isForce);
        // Holds for both rows that get this far, since both are enabled; the backdrop takes clicks
        // for a newer version that is not enabled.
        QVERIFY(!alert->backdropTakesClicks());
        if (isForce)
            return; // its button quits the application

        // Cleared first, so that a link left from before cannot pass for a fresh copy.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(alert->sureBtn(), Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("https://dl.example/velqo.deb"));
        QVERIFY(TipAlertView::shared().tipView()->isVisible());
        QCOMPARE(TipAlertView::shared().tipView()->tipLab()->text(), QString("复制成功"));
        // The alert is still there right after the click, because it leaves with a delay; the next
        // line waits for that.
        QVERIFY(alert->isVisible());
        QVERIFY(waitUntil([&] { return !alert->isVisible(); }));
        // The tip is shared by the whole application, so it is dismissed here and not left over
        // later steps.
        TipAlertView::shared().sureTip();

        // Each appearance checks again.
        m_backend->clearRequests();
        // Hiding and showing the window makes the home appear again without rebuilding it, so the
        // same alert object has to come back after being dismissed.
        mainWindow()->hide();
        mainWindow()->show();
        QVERIFY(waitUntil([&] { return !m_backend->requestsTo("/api/sysversion/getversion").isEmpty(); }));
        QVERIFY(waitUntil([&] { return alert->isVisible(); }));
    }
};

VELQO_TEST(TestHomeVC)
#include "TestHomeVC.moc"
