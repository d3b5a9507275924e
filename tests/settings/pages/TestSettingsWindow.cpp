/*
 * Tests the settings window and its pages through clicks, drawn pixels and the stored defaults. A
 * tile choice is followed to the stored TranslateSettingModel, the change notification and the
 * repainted check mark, and a node choice to the stored service list. Other tests go the opposite
 * way, seeding the defaults and reading which tiles are selected. Before each test init resets the
 * defaults and points FNetworkTool at a new FakeBackend; this has to come before a page is built,
 * because the node page asks for its list on its own.
 */
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

#include "core/Defaults.h"
#include "core/FNetworkTool.h"
#include "core/SecretListModel.h"
#include "core/TranslateSettingModel.h"
#include "uikit/VQGlobalOptionManager.h"
#include "historyui/SubtitleExportVC.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "settings/SettingMainCustomView.h"
#include "settings/SettingMainLeftView.h"
#include "settings/SettingMainVC.h"
#include "uikit/SettingSelectBtnView.h"
#include "uikit/SettingSelectColorView.h"
#include "settings/SubtitleBgSettingView.h"
#include "settings/SubtitleFontSettingView.h"
#include "settings/SubtitleLineSettingView.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/SubtitleShowSettingView.h"
#include "settings/SubtitleTextColorSettingView.h"
#include "settings/TranslateSettingVC.h"
#include "settings/VoiceSettingVC.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/UiTestUtil.h"

using TestHelpers::waitUntil;

namespace {

// The user's stored subtitle options as the defaults file holds them (signed out: no user id).
QByteArray storedOptions(int fontSize, int show, int lines, const QString &bg, const QString &original,
                         const QString &translation) {
    // The three colours go into one arg call, which fills their places in a single pass, so text
    // in one colour can't be taken for the marker of the next. The one service entry is of kind 3,
    // which neither node menu offers.
    return QStringLiteral(R"({"translateSetting":{"isMicRelay":false,"fontSize":%1,"isShowBilingual":%2,)"
                          R"("subtitleLines":%3,"backgroundColor":"%4","originalTextColor":"%5",)"
                          R"("translationTextColor":"%6"},"secretList":[{"area":"","enName":"","isHeight":3,"key":"",)"
                          R"("name":"其他","platform":0,"target":0,"local":0}]})")
        .arg(fontSize)
        .arg(show)
        .arg(lines)
        .arg(bg, original, translation)
        .toUtf8();
}

QByteArray defaultsFileBytes() {
    QFile f(UserDefaults::defaultFilePath());
    // A file that can't be opened reads as empty, so a caller comparing two readings must first
    // check that there was content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fill of a view as drawn in its window, just inside its left edge.
QColor drawnFill(QWidget *top, QWidget *view) {
    // The grab is of the whole window, so whatever is painted over or behind the view counts as
    // the user would see it.
    const QImage shot = top->grab().toImage();
    const QPoint p = view->mapTo(top, QPoint(6, view->height() / 2));
    return shot.pixelColor(p);
}

} // namespace

// The settings window as the user meets it: the sidebar, each page with the stored values,
// and the choices going into the stored options.
class TestSettingsWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;

    void serveNodes() {
        // Two of the three nodes are of kind 0, so the first node menu ends up with 2 entries, the
        // count the tests wait for.
        backend->replySuccess("/api/SecretKey/GetList",
                              QJsonArray{QJsonObject{{"name", "东京"}, {"enName", "Tokyo"}, {"isHeight", 0}},
                                         QJsonObject{{"name", "高精"}, {"isHeight", 1}},
                                         QJsonObject{{"name", "新加坡"}, {"enName", "Singapore"}, {"isHeight", 0}}});
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        backend = std::make_unique<FakeBackend>();
        FNetworkTool::setBaseHost(backend->baseUrl());
        serveNodes();
        VQGlobalOptionManager::shared().setIsTranslate(false);
    }
    // Scripted replies and recorded requests go with the backend, so none carry over to the next
    // test.
    void cleanup() { backend.reset(); }

    void sidebarSwitchesBetweenKeptPages() {
        SettingMainVC vc;
        vc.resize(900, 500);
        vc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&vc));
        QVERIFY(qobject_cast<VoiceSettingVC *>(vc.currentPage()));
        // This green marks the selected sidebar entry; the entries that are not selected are
        // white.
        QCOMPARE(drawnFill(&vc, vc.leftView()->viceoBtn()), QColor(15, 227, 189));
        QCOMPARE(drawnFill(&vc, vc.leftView()->subtitleBtn()), QColor(Qt::white));

        clickAt(&vc, vc.leftView()->subtitleBtn()->mapTo(&vc, QPoint(20, 20)));
        SubtitleSettingVC *subtitles = qobject_cast<SubtitleSettingVC *>(vc.currentPage());
        QVERIFY(subtitles);
        QVERIFY(subtitles->isVisible() && !vc.voiceVC()->isVisible());
        // The sidebar takes 200 and the top band 40, which leaves 900 - 200 = 700 by 500 - 40 =
        // 460.
        QCOMPARE(subtitles->geometry(), QRect(200, 40, 700, 460));
        QCOMPARE(drawnFill(&vc, vc.leftView()->subtitleBtn()), QColor(15, 227, 189));
        QCOMPARE(drawnFill(&vc, vc.leftView()->viceoBtn()), QColor(Qt::white));

        clickAt(&vc, vc.leftView()->historyBtn()->mapTo(&vc, QPoint(20, 20)));
        QVERIFY(qobject_cast<SubtitleExportVC *>(vc.currentPage()));
        clickAt(&vc, vc.leftView()->subtitleBtn()->mapTo(&vc, QPoint(20, 20)));
        // The same object as before, so a page is kept while another one shows and is not built
        // again.
        QCOMPARE(vc.currentPage(), subtitles);

        // The node page has no entry: none is drawn selected while it shows.
        vc.selectIndex = 3;
        // This page is reached by setting the index and applying it with showSelectedPage, since
        // there is no sidebar entry to click.
        vc.showSelectedPage();
        QVERIFY(qobject_cast<TranslateSettingVC *>(vc.currentPage()));
        for (int i = 0; i < SettingMainLeftView::kEntryCount; ++i)
            QCOMPARE(drawnFill(&vc, vc.leftView()->entry(i)), QColor(Qt::white));
        // An index without a page leaves no current page, rather than keeping the last one.
        vc.selectIndex = 9;
        vc.showSelectedPage();
        QVERIFY(!vc.currentPage());
    }

    // Looking at every page changes nothing on disk, whatever odd values are stored.
    void openingTheWindowWritesNothing() {
        // These values differ from what the tiles stand for, so a page that wrote back its
        // selection would show up: 14 would turn into 12, and 5 lines into 3.
        TestHelpers::seedUserDefaults(storedOptions(14, 0, 5, "#e8e8e8", "#6cbaf6", "#abcdef"));
        const QByteArray before = defaultsFileBytes();
        // Without this, two failed readings would both be empty and compare as equal.
        QVERIFY(!before.isEmpty());
        {
            // The inner scope destroys the window before the last comparison, so a write made on
            // closing would be caught too.
            SettingMainVC vc;
            vc.resize(900, 500);
            vc.show();
            for (int page : {1, 2, 3, 0}) {
                vc.selectIndex = page;
                vc.showSelectedPage();
                TestHelpers::drainMainQueue(20);
            }
            // Filling the node menus must not count as a choice, so the reply has to be in before
            // the file is compared.
            QVERIFY(waitUntil([&] { return vc.translateSettingVC()->deviceBtn()->count() == 2; }));
            SubtitleSettingVC *s = vc.subtitleVC();
            QCOMPARE(s->fontView()->selectIndex(), 0);  // 14 reads as the nearest smaller size
            QCOMPARE(s->showView()->selectIndex(), 0);
            QCOMPARE(s->lineView()->selectIndex(), 2);  // 5 lines read as the most there are
            QCOMPARE(s->bgView()->selectIndex(), 1);
            QCOMPARE(s->oldView()->selectIndex(), 3);   // lower case names the same colour
            QCOMPARE(s->newView()->selectIndex(), 0);   // unknown colour
        }
        QCOMPARE(defaultsFileBytes(), before);
    }

    // The selected tile is the one drawn selected, and each click stores its own value.
    void choicesAreDrawnAndStored_data() {
        // row is a position in the rows array of the test below, tile a position within that row,
        // and field the key in the model's JSON.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("tile");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("font 20") << 0 << 2 << "fontSize" << QVariant(20);
        QTest::newRow("font 24") << 0 << 3 << "fontSize" << QVariant(24);
        QTest::newRow("source only") << 1 << 1 << "isShowBilingual" << QVariant(1);
        // The stored value is not always the tile's index: tile 2 stores 3 lines here and size 20
        // in the font row, while the display mode stores the index itself.
        QTest::newRow("three lines") << 2 << 2 << "subtitleLines" << QVariant(3);
        QTest::newRow("light background") << 3 << 1 << "backgroundColor" << QVariant("#E8E8E8");
        QTest::newRow("source green") << 4 << 1 << "originalTextColor" << QVariant("#77B971");
        QTest::newRow("source yellow") << 4 << 2 << "originalTextColor" << QVariant("#E9C686");
        QTest::newRow("translation blue") << 5 << 3 << "translationTextColor" << QVariant("#6CBAF6");
        QTest::newRow("translation purple") << 5 << 4 << "translationTextColor" << QVariant("#785FE2");
    }
    void choicesAreDrawnAndStored() {
        QFETCH(int, row);
        QFETCH(int, tile);
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        SubtitleSettingVC page;
        page.resize(700, 460);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // The order must match the row column of the table.
        QWidget *rows[] = {page.fontView(), page.showView(), page.lineView(),
                           page.bgView(),   page.oldView(),  page.newView()};
        QList<QWidget *> tiles;
        // The rows come in two chooser types, so the cast decides: what is not a
        // SubtitleTileChooser is taken as a SubtitleColorChooser. Both end up as plain widgets in
        // one list.
        if (auto *chooser = qobject_cast<SubtitleTileChooser *>(rows[row])) {
            for (auto *t : chooser->tiles())
                tiles << t;
        } else {
            for (auto *t : qobject_cast<SubtitleColorChooser *>(rows[row])->tiles())
                tiles << t;
        }
        int posts = 0;
        QObject observer;
        // Added once the page is up, so posts made while building it are not counted.
        NotificationCenter::defaultCenter().addObserver(&observer, VQGlobalOptionManager::kChangTranslateSetting,
                                                        [&](const Notification &) { ++posts; });
        // The click is given as a point on the page, so it also proves that nothing covers the
        // tile there.
        clickAt(&page, tiles.at(tile)->mapTo(&page, QPoint(tiles.at(tile)->width() / 2, 5)));

        const std::optional<TranslateSettingModel> m = Defaults::get(TranslateSettingModel::key());
        QVERIFY(m);
        // Reading the field from the JSON form lets one column check numbers and colours alike.
        QCOMPARE(m->toJson().value(field).toVariant(), stored);
        // A background choice is stored without a post; the other choices post exactly once.
        QCOMPARE(posts, field == "backgroundColor" ? 0 : 1);
        // The check mark moved: drawn on the chosen tile only (its lower right corner).
        const QImage shot = page.grab().toImage();
        // All tiles of the row are looked at, so a mark left behind on the old tile fails as well
        // as one missing on the new tile.
        for (int i = 0; i < tiles.size(); ++i) {
            const QPoint corner = tiles.at(i)->mapTo(&page, QPoint(tiles.at(i)->width() - 4, tiles.at(i)->height() - 4));
            const QColor c = shot.pixelColor(corner);
            const bool green = c.green() > 180 && c.red() < 120;
            QVERIFY2(green == (i == tile), qPrintable(QString("tile %1 drawn %2").arg(i).arg(c.name())));
        }
    }

    void choicesSurviveARestart() {
        {
            SubtitleSettingVC page;
            page.fontView()->didTapIndex(1);
            page.lineView()->didTapIndex(1);
            page.newView()->didTapIndex(4);
        }
        // The first page is gone by now; the reload and a new page stand in for a new start of the
        // program.
        UserDefaults::standard().reload();
        SubtitleSettingVC again;
        QCOMPARE(again.fontView()->selectIndex(), 1);
        QCOMPARE(again.lineView()->selectIndex(), 1);
        QCOMPARE(again.newView()->selectIndex(), 4);
        // This row was not touched, so storing the other three must leave it at its first swatch.
        QCOMPARE(again.oldView()->selectIndex(), 0);
    }

    void nodePageReplacesTheEntryOfTheChosenKind() {
        // The seed has an entry of kind 1 but none of kind 0, so the two choices below cover both
        // replacing and adding.
        TestHelpers::seedUserDefaults(R"({"secretList":[
            {"area":"","enName":"","isHeight":3,"key":"","name":"其他","platform":0,"target":0,"local":0},
            {"area":"","enName":"","isHeight":1,"key":"","name":"港澳台通用节点","platform":0,"target":0,"local":1}]})");
        TranslateSettingVC page;
        page.show();
        QVERIFY(waitUntil([&] { return page.deviceBtn()->count() == 2; }));
        QCOMPARE(page.deviceBtn()->itemText(1), QString("新加坡Singapore"));
        // The stored general node is shown as selected, although it is the second in its menu.
        QCOMPARE(page.device1Btn()->currentText(), QString("港澳台通用节点"));

        page.device1Btn()->setCurrentIndex(0);
        // QComboBox sends activated only for a choice made by the user, not for setCurrentIndex,
        // so the test sends it itself.
        Q_EMIT page.device1Btn()->activated(0);
        page.deviceBtn()->setCurrentIndex(1);
        Q_EMIT page.deviceBtn()->activated(1);
        const QList<SecretListModel> stored = Defaults::value(SecretListModel::listKey());
        // The list starts as 其他, 港澳台通用节点. The first choice replaces index 1 in place; the second
        // finds no entry of kind 0 and is added at the end, which makes 3.
        QCOMPARE(stored.size(), 3);
        QCOMPARE(stored.at(0).name, QString("其他"));
        QCOMPARE(stored.at(1).name, QString("中国大陆通用节点"));
        QCOMPARE(stored.at(2).name, QString("新加坡"));
    }

    void nodePageStaysEmptyAfterAFailedReply() {
        // Takes the place of the good reply from init, and must do so before the page is built,
        // since building it sends the request.
        backend->replyRaw("/api/SecretKey/GetList", 500, "{}", "application/json");
        TranslateSettingVC page;
        QVERIFY(waitUntil([&] { return !backend->requestsTo("/api/SecretKey/GetList").isEmpty(); }));
        // The backend has seen the request, but the page may not have handled the answer yet;
        // counting at once would find 0 in any case.
        TestHelpers::drainMainQueue(100);
        QCOMPARE(page.deviceBtn()->count(), 0);
        // The general nodes don't come from the reply, yet their menu stays empty too when it
        // fails.
        QCOMPARE(page.device1Btn()->count(), 0);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the moc output has to be included after it.
VELQO_TEST(TestSettingsWindow)
#include "TestSettingsWindow.moc"
