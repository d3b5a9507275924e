#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "account/BusinessCooperationItemView.h"
#include "account/BusinessCooperationVC.h"
#include "uikit/ContactCustomerAlertView.h"
#include "account/ContactCustomerVC.h"
#include "account/FeekBackView.h"
#include "account/FeekImgCell.h"
#include "account/FeekTextFieldView.h"
#include "account/MeMainView.h"
#include "account/MeMianVC.h"
#include "account/ShareAppAlertView.h"
#include "account/ShareAppVC.h"
#include "core/FNetworkTool.h"
#include "core/WindowHooks.h"
#include "core/RememberedAccount.h"
#include "core/UserBaseModel.h"
#include "core/VersionModel.h"
#include "historyui/HistoryView.h"
#include "uikit/VersionForceAlertView.h"
#include "home/VersionMianVC.h"
#include "platform/defaults/UserDefaults.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/HomeTipView.h"

using TestHelpers::waitUntil;

namespace {

// The header test looks for this nickName, the share card test for "@" followed by this account.
const QJsonObject kProfile{{"id", 42}, {"account", "13800000000"}, {"nickName", "小明"}, {"avatar", ""}};

// A page inside a window-sized holder, as the home screen shows it.
struct Holder {
    // Tests compare an overlay's parentWidget() with root to tell whether it covers the whole
    // window or just the page.
    QWidget root;
    Holder() {
        root.resize(1000, 650);
        root.show();
    }
    // setParent() hides a widget, so show() has to come last. root then owns the page and deletes
    // it together with the holder.
    template <typename Page> Page *place(Page *page) {
        page->setParent(&root);
        page->setGeometry(200, 50, 800, 550);
        page->show();
        return page;
    }
};

} // namespace

// The account page and its cards and support pages against the stand-in backend.
class TestAccountPages : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The defaults are reset so
    // that a stored user seen later comes from the test's own profile reply, and the base host is
    // set again because the backend is a new one.
    void init() {
        TestHelpers::resetUserDefaults();
        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        backend->replySuccess("/api/Member/getuserinfo", kProfile);
    }
    // Runs after a failed check as well. The sign-in hook must be dropped here: the deletion
    // test's lambda refers to a local counter that no longer exists by now.
    void cleanup() {
        backend.reset();
        WindowHooks::shared().showSignIn = nullptr;
    }

    void headerShowsTheRefreshedProfile() {
        Holder holder;
        auto *page = holder.place(new MeMianVC);
        QVERIFY(waitUntil([&] { return page->meView()->nameLab()->text() == "小明"; }));
        QVERIFY(UserBaseModel::stored());
        // One showing leads to exactly one request.
        QCOMPARE(backend->requestsTo("/api/Member/getuserinfo").size(), 1);
        // A second showing refreshes again; a failed refresh keeps the header.
        backend->replyRaw("/api/Member/getuserinfo", 500, "{}");
        page->hide();
        page->show();
        QVERIFY(waitUntil([&] { return backend->requestsTo("/api/Member/getuserinfo").size() == 2; }));
        // A counted request does not mean its reply was handled; the drain lets the failure reach
        // the page before the name is checked.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(page->meView()->nameLab()->text(), QString("小明"));
        const QImage shot = page->grab().toImage();
        // The label's geometry is relative to its parent, while the picture uses the page's
        // coordinates, so the parent's offset within the page is added.
        const QRect name = page->meView()->nameLab()->geometry().translated(
            page->meView()->nameLab()->parentWidget()->mapTo(page, QPoint()));
        int white = 0;
        // QRect::bottom() and right() are the last row and column inside, hence <= in both loops.
        for (int y = name.top(); y <= name.bottom(); ++y)
            for (int x = name.left(); x <= name.right(); ++x)
                white += shot.pixelColor(x, y).lightness() > 240;
        QVERIFY2(white > 10, "the name is drawn in white on the header band");
    }

    // Calls the tile handler by index and checks what each overlay is parented to. The deletion
    // prompt (5) belongs to the page, the others checked here to the window.
    void tilesOpenTheirOverlays() {
        Holder holder;
        auto *page = holder.place(new MeMianVC);
        page->handleMoreItem(0);
        QCOMPARE(page->historyView()->parentWidget(), &holder.root);
        page->handleMoreItem(2);
        QCOMPARE(page->contactView()->parentWidget(), &holder.root);
        page->contactView()->didTap1();
        page->handleMoreItem(3);
        QCOMPARE(page->contactView()->parentWidget(), &holder.root);
        page->handleMoreItem(4);
        QCOMPARE(page->feekBackView()->parentWidget(), &holder.root);
        page->handleMoreItem(5);
        QCOMPARE(page->tipView()->parentWidget(), page);
        page->noTip();
        QVERIFY(!page->tipView()->parentWidget());
        // An index with no entry: the call just has to return.
        page->handleMoreItem(9); // nothing there
    }

    void shareCardShowsTheSiteCodeAndCopiesIt() {
        // Two addresses are returned; the card has to take the first.
        backend->replySuccess("/api/sysconfig/getbycode",
                              QJsonArray{QJsonObject{{"value", "https://velqo.example/app"}},
                                         QJsonObject{{"value", "https://other.example"}}});
        Holder holder;
        auto *page = holder.place(new MeMianVC);
        // The card's title shows the account, so the profile must be stored before the card is
        // opened.
        QVERIFY(waitUntil([&] { return UserBaseModel::stored().has_value(); }));
        page->handleMoreItem(1);
        // Waited for, not checked at once: the address has to come from the backend.
        QVERIFY(waitUntil([&] { return page->shareView()->parentWidget() == &holder.root; }));
        ShareAppAlertView *card = page->shareView();
        QCOMPARE(card->urlString, QString("https://velqo.example/app"));
        QCOMPARE(card->titleLab()->text(), QString("@13800000000"));
        QVERIFY(card->codeImg()->image().width() >= 119 && card->codeImg()->image().width() <= 120);
        QCOMPARE(backend->requestsTo("/api/sysconfig/getbycode").first().query.queryItemValue("code"), QString("WEBSITE"));
        card->shareTap();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("https://velqo.example/app"));
    }

    // Known text is put on the clipboard first, so an unwanted copy would show. Two cases are
    // covered: a card that was given no address, and a page whose request succeeds with an empty
    // list.
    void shareWithoutAnAddressCopiesNothing() {
        QGuiApplication::clipboard()->setText("before");
        ShareAppAlertView card;
        card.shareTap();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));

        backend->replySuccess("/api/sysconfig/getbycode", QJsonArray{});
        ShareAppVC page;
        page.show();
        QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/sysconfig/getbycode").isEmpty(); }));
        TestHelpers::drainMainQueue(100);
        QVERIFY(!page.shareUrl());
        page.didTap();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
    }

    void qrPicturesHaveTheirSides_data() {
        QTest::addColumn<int>("side");
        QTest::newRow("share card") << ShareAppAlertView::kCodeSide;
        QTest::newRow("share page") << ShareAppVC::kCodeSide;
    }
    // The side may fall one pixel short: for 120, both 119 and 120 pass. In the middle row every
    // seventh pixel is sampled; lightness % 255 is zero just for 0 and 255, so a grey pixel from
    // blurred scaling fails.
    void qrPicturesHaveTheirSides() {
        QFETCH(int, side);
        const QImage code = MeMianVC::resizeQRImage("https://velqo.example/app", side);
        QVERIFY(code.width() == code.height());
        QVERIFY2(code.width() >= side - 1 && code.width() <= side, qPrintable(QString::number(code.width())));
        // Sharp modules: black and white only.
        for (int x = 0; x < code.width(); x += 7)
            QVERIFY(code.pixelColor(x, code.height() / 2).lightness() % 255 == 0);
        QVERIFY(MeMianVC::resizeQRImage(QString(), side).isNull());
    }

    // Walks one form through refused submissions, an upload, a full submission and one without a
    // picture. The form keeps its texts between submissions, which is why the last one needs no
    // new input.
    void feedbackChecksFieldsInOrderAndSendsThePicture() {
        backend->replySuccess("/api/Upload/UploadFileForAsset", "https://cdn.example/a.jpg");
        backend->replySuccess("/api/message/AddMessage");
        Holder holder;
        // Declared after the holder so that it is destroyed first; otherwise root could delete a
        // stack object as its child.
        FeekBackView form;
        form.attach(&holder.root);
        form.sureBtn();
        form.submitFeedback();
        form.input1Text()->setText("a@b.c");
        form.submitFeedback();
        TestHelpers::drainMainQueue(50);
        // Neither the empty form nor one with just the contact filled in may send anything.
        QVERIFY(backend->requestsTo("/api/message/AddMessage").isEmpty());

        QTemporaryDir dir;
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString path = dir.filePath("p.png");
        QVERIFY(picture.save(path));
        form.choosePicture(dir.filePath("missing.png")); // unreadable: nothing is sent
        form.choosePicture(path);
        QVERIFY(waitUntil([&] { return form.imgArr().size() == 1; }));
        // There is one cell more than there are pictures: two with one picture, one again after
        // didTap() below.
        QCOMPARE(form.cells().size(), 2);
        const auto parts = backend->requestsTo("/api/Upload/UploadFileForAsset").first().parts();
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts.first().name, QString("file"));

        // Blanks count as content: they pass the check and are sent untrimmed.
        form.inputText()->setText("  ");
        form.submitFeedback();
        // A form that was sent takes itself out of its parent.
        QVERIFY(waitUntil([&] { return !form.parentWidget(); }));
        const QJsonObject sent = backend->requestsTo("/api/message/AddMessage").first().json();
        QCOMPARE(sent.value("content").toString(), QString("  "));
        QCOMPARE(sent.value("mobile").toString(), QString("a@b.c"));
        QCOMPARE(sent.value("imageUrl").toString(), QString("https://cdn.example/a.jpg"));

        form.didTap();
        QCOMPARE(form.cells().size(), 1);
        form.submitFeedback();
        QVERIFY(waitUntil([&] { return backend->requestsTo("/api/message/AddMessage").size() == 2; }));
        // Without a picture the key is left out altogether, not sent empty.
        QVERIFY(!backend->requestsTo("/api/message/AddMessage").last().json().contains("imageUrl"));
    }

    // Runs the deletion twice, refused and then accepted. The refusal must leave the user stored,
    // the prompt open and sign-in unopened; acceptance must open sign-in once and remove the
    // user's keys.
    void deletionClearsEverythingOfTheUser() {
        RememberedAccount::remember("13800000000", "secret");
        UserDefaults::standard().setValue("login_token", "token-1");
        Holder holder;
        auto *page = holder.place(new MeMianVC);
        // The third trace of the user, the profile, arrives through the page itself; without this
        // wait the later checks could pass on data that was never there.
        QVERIFY(waitUntil([&] { return UserBaseModel::stored().has_value(); }));
        int signIns = 0;
        WindowHooks::shared().showSignIn = [&](const QColor &) { ++signIns; };

        backend->replyUnusual("/api/member/offuser", "稍后再试");
        page->handleMoreItem(5);
        page->deleteAccount();
        QVERIFY(waitUntil([&] { return backend->requestsTo("/api/member/offuser").size() == 1; }));
        TestHelpers::drainMainQueue(100);
        QCOMPARE(signIns, 0);
        QVERIFY(UserBaseModel::stored());
        QCOMPARE(page->tipView()->parentWidget(), page);

        // Replaces the refusal; the prompt is still open, so deleteAccount() is simply called
        // again.
        backend->replySuccess("/api/member/offuser");
        page->deleteAccount();
        QVERIFY(waitUntil([&] { return signIns == 1; }));
        QVERIFY(!UserBaseModel::stored());
        const UserDefaults &defaults = UserDefaults::standard();
        for (const char *key : {"login_token", "userInfo", "login_user"})
            QVERIFY2(defaults.value(key).isUndefined(), key);
    }

    // Entries are assigned by position: the first four fill the cooperation page's WeChat, QQ,
    // phone and site views in that order, and the fifth goes to the customer contact page. Both
    // pages receive the same list.
    void contactPagesShowTheConfiguredEntries() {
        QJsonArray entries;
        for (const char *v : {"wx-1", "qq-2", "tel-3", "site-4", "extra-5"})
            entries.append(QJsonObject{{"title", QString("T-") + v}, {"value", v}});
        backend->replySuccess("/api/sysconfig/getbycode", entries);
        BusinessCooperationVC business;
        business.show();
        QVERIFY(waitUntil([&] { return business.titlArr().size() == 5; }));
        QCOMPARE(business.weixinView()->tip1Lab()->text(), QString("wx-1"));
        QCOMPARE(business.qqView()->tip1Lab()->text(), QString("qq-2"));
        QCOMPARE(business.phoneView()->tip1Lab()->text(), QString("tel-3"));
        QCOMPARE(business.urlView()->tip1Lab()->text(), QString("site-4"));

        ContactCustomerVC service;
        service.show();
        QVERIFY(waitUntil([&] { return service.tip1Lab()->text() == "extra-5"; }));
        QCOMPARE(service.tipLab()->text(), QString("T-extra-5"));
    }

    void updatePageComparesVersions_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("alert");
        const QString running = VersionModel::runningVersion();
        // Takes the running version itself, so the row stays valid when the version changes.
        QTest::newRow("same") << running << false;
        QTest::newRow("newer patch") << "99.0.0" << true;
        QTest::newRow("older") << "0.9.9" << false;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("letters") << "beta" << false;
    }
    // An alert is expected just for a newer version; equal, older, empty or non-numeric ones must
    // stay quiet.
    void updatePageComparesVersions() {
        QFETCH(QString, server);
        QFETCH(bool, alert);
        backend->replySuccess("/api/sysversion/getversion",
                              QJsonObject{{"version", server}, {"content", "修复问题"}, {"package", "https://x/y.deb"}});
        Holder holder;
        auto *page = holder.place(new VersionMianVC);
        QVERIFY(page->tipLab()->text().endsWith(VersionModel::runningVersion()));
        page->checkVersion();
        QVERIFY(waitUntil([&] { return backend->requestsTo("/api/sysversion/getversion").size() == 1; }));
        TestHelpers::drainMainQueue(100);
        // One comparison serves both outcomes: the alert's parent is the window exactly when the
        // row expects an alert.
        QCOMPARE(page->tipView()->parentWidget() == &holder.root, alert);
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a source file, not a
// header.
VELQO_TEST(TestAccountPages)
#include "TestAccountPages.moc"
