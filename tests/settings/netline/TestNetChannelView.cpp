/*
 * Checks the row of line tiles: what it shows, which tile it marks, what a click stores and how
 * the time is drawn. Each test has its own backend, which answers the probes and, where needed,
 * serves the list of lines. Addresses and probe settings are given before the view is made,
 * because the view loads and probes by itself. The tests then wait for the text under the tile
 * titles, which shows that the probes are done.
 */
#include <QJsonArray>
#include <QMouseEvent>
#include <QTest>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "core/NetLineProbe.h"
#include "platform/notify/NotificationCenter.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/CustomButtonView.h"
#include "uikit/NetChannelView.h"
#include "settings/SystemSettingVC.h"
#include "signin/LoginVC.h"

#include <memory>

class TestNetChannelView : public QObject {
    Q_OBJECT

    // No list of lines to fetch: the built-in line alone, its host the stand-in backend.
    static void onlyTheBuiltInLine(FakeBackend &backend) {
        // This path is also the one the probes ask for, so the same reply serves the timing.
        backend.replyRaw("/api", 200, "{}");
        qputenv("VELQO_API_BASE", backend.baseUrl().toUtf8());
        qputenv("VELQO_STATIC_BASE", "");
        // Probes go to https by default; the backend speaks plain http on a port of its own.
        NetLineProbe::settings().scheme = "http";
        NetLineProbe::settings().port = backend.port();
    }

private Q_SLOTS:
    void init() {
        TestHelpers::resetUserDefaults();
        // The settings are shared by the whole process, so fresh ones keep the scheme and port of
        // the previous test's backend out of this one.
        NetLineProbe::settings() = NetLineProbe::Settings{};
    }

    // The list file served by the stand-in backend, probes to the same 127.0.0.1 server, a
    // click on a tile.
    void listProbeAndChoice() {
        FakeBackend backend;
        // The middle line has a path in its host and must be left out, which moves the third line
        // up to position 1.
        const QJsonArray lines{
            QJsonObject{{"type", 1}, {"name", "线路一"}, {"host", "127.0.0.1"}, {"sort", 1}},
            QJsonObject{{"type", 1}, {"name", "坏线路"}, {"host", "127.0.0.1/x"}, {"sort", 2}},
            QJsonObject{{"type", 1}, {"name", "线路二"}, {"host", "127.0.0.1"}, {"sort", 3}}};
        backend.replySuccess("/networkline.json", lines);
        // An answer of 404 is still an answer: the probe times it and the tile shows "ms".
        backend.replyRaw("/api", 404, "", "text/plain");
        qputenv("VELQO_STATIC_BASE", backend.baseUrl().toUtf8());
        NetLineProbe::settings().scheme = "http";
        NetLineProbe::settings().port = backend.port();
        // A position stored earlier, set before the view exists, so the view has to mark that tile
        // when it is built.
        Defaults::set(DefaultsKeys::hostChannelSeletctType(), 1);

        NetChannelView view;
        view.resize(400, 60);
        view.show();
        // The built tiles once the probes are in: both named lines, the bad one skipped.
        QVERIFY(TestHelpers::waitUntil(
            [&] {
                return view.deviceButtons().size() == 2 &&
                       view.deviceButtons().at(0)->subTitle.endsWith("ms") &&
                       view.deviceButtons().at(1)->subTitle.endsWith("ms");
            },
            10000));
        QCOMPARE(view.deviceButtons().at(0)->title, QString("线路一"));
        QCOMPARE(view.deviceButtons().at(1)->title, QString("线路二"));
        QVERIFY(!view.deviceButtons().at(0)->isSelected());
        // Position 1 counts the lines that were kept, so it means 线路二 and not the skipped line.
        QVERIFY(view.deviceButtons().at(1)->isSelected());
        // A tile takes a third of the width even when there are only two: (400 - 32) / 3 is 122 in
        // whole numbers.
        QCOMPARE(view.deviceButtons().at(0)->width(), (400 - 32) / 3);
        // One probe for each line kept; none is sent for the skipped one.
        QCOMPARE(backend.requestsTo("/api").size(), 2);
        // Marking the stored position writes no host; only a choice does.
        QVERIFY(!UserDefaults::standard().contains("hostChannelSeletctHost"));

        QObject observer;
        int posts = 0;
        NotificationCenter::defaultCenter().addObserver(&observer, "VQChannelChangedNotification",
                                                        [&](const Notification &) { ++posts; });
        CustomButtonView *first = view.deviceButtons().at(0);
        QTest::mouseClick(first, Qt::LeftButton);
        QCOMPARE(posts, 1);
        QVERIFY(first->isSelected());
        QVERIFY(!view.deviceButtons().at(1)->isSelected());
        // Stored with https although the probes ran over http: the probe's scheme has no part in
        // the stored address.
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctHost()).value_or(""),
                 QString("https://127.0.0.1"));
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctName()).value_or(""), QString("线路一"));
        // The fallback is -1, so a missing key cannot pass for position 0.
        QCOMPARE(Defaults::get(DefaultsKeys::hostChannelSeletctType()).value_or(-1), 0);
        qunsetenv("VELQO_STATIC_BASE");
    }

    // The view is not shown here, so loading and probing must not depend on that.
    void failedListShowsAndProbesTheBuiltInLine() {
        FakeBackend backend;
        onlyTheBuiltInLine(backend);
        NetChannelView view;
        view.resize(400, 60);
        QVERIFY(TestHelpers::waitUntil([&] {
            return view.deviceButtons().size() == 1 && !view.deviceButtons().first()->subTitle.isEmpty();
        }));
        QCOMPARE(view.deviceButtons().first()->title, QString("自动线路"));
        QVERIFY(view.deviceButtons().first()->isSelected());
        QCOMPARE(backend.requestsTo("/api").size(), 1);
        qunsetenv("VELQO_API_BASE");
        qunsetenv("VELQO_STATIC_BASE");
    }

    // The line's time is drawn whole inside its tile, clear of the tile's edge, in both places
    // the tiles show: the settings page and the sign-in form, each at its own size.
    void lineTimeIsDrawnInsideItsTile_data() {
        QTest::addColumn<bool>("signIn");
        QTest::newRow("settings page") << false;
        QTest::newRow("sign-in form") << true;
    }
    void lineTimeIsDrawnInsideItsTile() {
        QFETCH(bool, signIn);
        FakeBackend backend;
        onlyTheBuiltInLine(backend);
        // Holds either page through the common base class; the tiles are then looked up as a
        // child, so the view is tested at the size its page gives it.
        std::unique_ptr<QWidget> page;
        if (signIn) {
            page = std::make_unique<LoginVC>();
            page->resize(1000, 550);
        } else {
            page = std::make_unique<SystemSettingVC>();
        }
        page->show();
        auto *lines = page->findChild<NetChannelView *>();
        QVERIFY(lines);
        QVERIFY(TestHelpers::waitUntil([&] {
            return lines->deviceButtons().size() == 1 && lines->deviceButtons().first()->subTitle.endsWith("ms");
        }));
        CustomButtonView *tile = lines->deviceButtons().first();
        QVERIFY(tile->isVisible() && tile->height() > 0);

        // The time's own colour, as drawn over the tile.
        const QColor colour = tile->subTitleColor;
        // A pixel counts as part of the time if its red, green and blue differ from the text
        // colour by less than 60 in sum. Being off by 15 in each, 45 together, still counts, which
        // takes in softened edges; 20 in each does not.
        const QRect time = TestHelpers::inkRect(TestHelpers::shownArea(tile), [&](const QColor &c) {
            return std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                       std::abs(c.blue() - colour.blue()) <
                   60;
        });
        // An empty area means that nothing in the text colour was found, so there would be no
        // edges to measure.
        QVERIFY2(!time.isEmpty(), qPrintable(tile->subTitle));
        // QRect::bottom() is the last row inside the area. In a tile 30 high, the time may reach
        // row 27, leaving rows 28 and 29 free; the top and the right edge keep two pixels free
        // likewise.
        QVERIFY2(time.top() >= 2 && time.bottom() <= tile->height() - 3 && time.right() <= tile->width() - 3,
                 qPrintable(QString("%1 drawn at %2,%3 %4x%5 in a %6x%7 tile")
                                .arg(tile->subTitle)
                                .arg(time.x()).arg(time.y()).arg(time.width()).arg(time.height())
                                .arg(tile->width()).arg(tile->height())));
        // The label's whole box has to fit as well, not only the pixels drawn in it.
        QVERIFY(tile->rect().contains(tile->subLabel()->geometry()));
        qunsetenv("VELQO_API_BASE");
        qunsetenv("VELQO_STATIC_BASE");
    }
};

VELQO_TEST(TestNetChannelView)
#include "TestNetChannelView.moc"
