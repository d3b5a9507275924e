/*
 * Checks the settings tiles, the label of the current line and the customer service card by what
 * they show and how they take clicks. The tile tests switch the selection and read colours,
 * borders and geometry back. The line label follows a stored value, which it reads again when a
 * notification is posted. The card takes its picture's address from an environment variable, so
 * its tests set that before creating the card and remove it at the end. A local fake server counts
 * the requests.
 */
#include <QBuffer>
#include <QImage>
#include <QTest>

#include "UiTestUtil.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/notify/NotificationCenter.h"
#include "uikit/CurrentChannelView.h"
#include "uikit/SettingSelectBtnView.h"
#include "uikit/SettingSelectColorView.h"
#include "support/FakeBackend.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ContactCustomerAlertView.h"
#include "uikit/EdgePin.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"
#include "uikit/WebImageLoader.h"

using TestHelpers::waitUntil;

class TestSettingsAndCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored line name would otherwise carry over and change the default text that the line
    // label is expected to start with.
    void init() { TestHelpers::resetUserDefaults(); }

    void textTileStylesBySelection_data() {
        QTest::addColumn<bool>("layerBacked");
        QTest::newRow("layer-backed") << true;
        QTest::newRow("plain") << false;
    }

    void textTileStylesBySelection() {
        QFETCH(bool, layerBacked);
        SettingSelectBtnView tile;
        tile.resize(80, 40);
        tile.iconImg()->setImageName("settinggou");
        // ViewLayer::of makes the layer if there is none, while existing only looks it up. The
        // plain row skips this call and so has no layer to begin with.
        if (layerBacked)
            ViewLayer::of(&tile)->setCornerRadius(10);
        // A child widget is not visible while its parent is hidden, so the tile must be shown
        // before the icon's visibility means anything.
        tile.show();
        tile.setIsSelect(true);
        QCOMPARE(ViewStyle::textColor(tile.titleLab()), QColor(15, 227, 189));
        QVERIFY(tile.iconImg()->isVisible());
        if (layerBacked) {
            QCOMPARE(ViewLayer::existing(&tile)->backgroundColor(), ViewStyle::themeGreen(0.1));
            QCOMPARE(ViewLayer::existing(&tile)->borderWidth(), 0.0);
        } else {
            // Styling a plain tile must not create a layer as a side effect; only the text colour
            // and the check mark change.
            QVERIFY(!ViewLayer::existing(&tile));
        }
        // Called twice to show that the value is set and not toggled: the second call leaves the
        // tile unselected.
        tile.setIsSelect(false);
        tile.setIsSelect(false);
        QCOMPARE(ViewStyle::textColor(tile.titleLab()), QColor(Qt::black));
        QVERIFY(!tile.iconImg()->isVisible());
        if (layerBacked) {
            QCOMPARE(ViewLayer::existing(&tile)->backgroundColor(), QColor(Qt::transparent));
            QCOMPARE(ViewLayer::existing(&tile)->borderWidth(), 1.0);
            QCOMPARE(*ViewLayer::existing(&tile)->borderColor(), QColor(240, 240, 240));
        }
        // The check mark sits in the bottom right corner: 80 - 15 = 65 and 40 - 15 = 25.
        QCOMPARE(tile.iconImg()->geometry(), QRect(65, 25, 15, 15));
    }

    void colourTileOnlyTogglesItsCheck() {
        SettingSelectColorView tile;
        tile.resize(45, 30);
        ViewLayer::of(tile.colorV())->setBackgroundColor(Qt::red);
        tile.show();
        tile.setIsSelect(true);
        QVERIFY(tile.iconImg()->isVisible());
        tile.setIsSelect(false);
        QVERIFY(!tile.iconImg()->isVisible());
        // The fill is the colour on offer, so selecting and unselecting must leave it alone,
        // unlike the text tile's background.
        QCOMPARE(ViewLayer::existing(tile.colorV())->backgroundColor(), QColor(Qt::red));
        // The swatch is centred vertically, 5 + 20 + 5 = 30, and leaves 45 - 32 = 13 pixels free
        // on its right.
        QCOMPARE(tile.colorV()->geometry(), QRect(0, 5, 32, 20));
    }

    void tilesKeepPressesFromWhatIsBehind() {
        QWidget window;
        window.resize(200, 100);
        auto *tile = new SettingSelectBtnView(&window);
        tile->setGeometry(10, 10, 80, 40);
        int tile0 = 0, behind = 0;
        ClickRecognizer::attach(tile, &window, [&] { ++tile0; });
        new ClickRecognizer(&window, [&](ClickRecognizer *) { ++behind; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The point lies inside the tile, which spans 10 to 90 across and 10 to 50 down, and also
        // inside the window behind it, where a second recognizer listens.
        clickAt(&window, QPoint(30, 30));
        QCOMPARE(tile0, 1);
        QCOMPARE(behind, 0);
    }

    void lineIndicatorFollowsTheStoredLine() {
        CurrentChannelView first, second;
        QCOMPARE(first.channelLabel()->text(), QString("当前线路:"));
        // With nothing stored the label reads as the automatic line.
        QCOMPARE(first.valueLabel()->text(), QString("自动线路"));
        UserDefaults::standard().setValue("hostChannelSeletctName", "香港线路");
        // The post comes after the value is stored because the labels read the store when they are
        // notified. Both views must follow it, not just one.
        NotificationCenter::defaultCenter().post("VQChannelChangedNotification");
        QCOMPARE(first.valueLabel()->text(), QString("香港线路"));
        QCOMPARE(second.valueLabel()->text(), QString("香港线路"));
        // A line without a textual name reads as the automatic line.
        UserDefaults::standard().setValue("hostChannelSeletctName", 3);
        NotificationCenter::defaultCenter().post("VQChannelChangedNotification");
        QCOMPARE(first.valueLabel()->text(), QString("自动线路"));

        first.resize(300, 30);
        first.show();
        // QRect::right() is x + width - 1, so 1 is added to get the real edge. It lies 10 pixels
        // inside the 300 wide view.
        QCOMPARE(first.valueLabel()->geometry().right() + 1, 290);
        // The caption ends 5 pixels before the value begins.
        QCOMPARE(first.channelLabel()->geometry().right() + 1 + 5, first.valueLabel()->x());
    }

    void serviceCardFetchesItsPictureOnceAndKeepsCardClicks() {
        FakeBackend server;
        QImage qr(40, 40, QImage::Format_RGB32);
        qr.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        qr.save(&buffer, "PNG");
        server.replyRaw("/qr.png", 200, png, "image/png");
        // Must be set before the card is created: the card fetches its picture without having been
        // shown, as the wait below relies on.
        qputenv("VELQO_SERVICE_QR_URL", (server.baseUrl() + "/qr.png").toUtf8());

        CoveredWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        auto *card = new ContactCustomerAlertView;
        // The size of 40 × 40 is that of the picture made above, so this waits for the served
        // image itself.
        QVERIFY(waitUntil([&] { return card->iconImg()->image().size() == QSize(40, 40); }));

        // Shown twice with the same card, so that the request count at the end proves the picture
        // was not fetched again.
        for (int showing = 0; showing < 2; ++showing) {
            EdgePin::addAndPin(card, &w.window);
            QCOMPARE(card->bgView()->size(), QSize(397, 300));
            // Inside the card (the picture, the card's own area) nothing closes it.
            clickAt(&w.window, card->iconImg()->mapTo(&w.window, QPoint(100, 100)));
            clickAt(&w.window, card->bgImg()->mapTo(&w.window, QPoint(100, 250)));
            QCOMPARE(card->parentWidget(), &w.window);
            // The dim area closes it; the picture stays for the next showing.
            clickAt(&w.window, QPoint(10, 10));
            // Closing only detaches the card and does not delete it, which is what makes the
            // second showing possible.
            QVERIFY(!card->parentWidget());
            QVERIFY(card->iconImg()->hasImage());
        }
        // The window has a button beneath the card; neither the clicks on the card nor those on
        // the dim area may get through to it.
        QCOMPARE(w.buttonClicks, 0);
        QCOMPARE(server.requestsTo("/qr.png").size(), 1);
        // The last closing left the card without a parent, so nothing else deletes it.
        delete card;
        qunsetenv("VELQO_SERVICE_QR_URL");
    }

    void serviceCardWithoutAUsableAddressShowsItsDefaultPicture_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("not an address") << QByteArray("not a url");
        QTest::newRow("not a web address") << QByteArray("file:///etc/hostname");
        QTest::newRow("unreachable") << QByteArray("http://127.0.0.1:9/qr.png");
    }

    // No picture to fetch: the card shows its own picture, not an empty area.
    void serviceCardWithoutAUsableAddressShowsItsDefaultPicture() {
        QFETCH(QByteArray, address);
        qputenv("VELQO_SERVICE_QR_URL", address);
        ContactCustomerAlertView card;
        card.resize(500, 400);
        card.show();
        // Leaves time for a fetch to be tried and to fail, so that a picture cleared by the
        // failure would be noticed below.
        TestHelpers::drainMainQueue(300);
        // image() holds a fetched picture only; the default one is known by its name and must
        // still be drawn.
        QVERIFY(card.iconImg()->image().isNull()); // nothing fetched
        QCOMPARE(card.iconImg()->imageName(), QString("kefu"));
        // Renders just the picture's area of the card, so the white around it does not count.
        const QImage shot = card.grab(QRect(card.iconImg()->mapTo(&card, QPoint()), card.iconImg()->size())).toImage();
        int painted = 0; // pixels other than the card's white
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                painted += qGray(shot.pixel(x, y)) < 235;
        }
        // The name alone would not prove that something is drawn, so more than a quarter of the
        // pixels must be darker than near white. The limit uses the grabbed image's own size and
        // therefore holds at other screen scales too.
        QVERIFY2(painted > shot.width() * shot.height() / 4, qPrintable(QString::number(painted)));
        qunsetenv("VELQO_SERVICE_QR_URL");
    }
};

VELQO_TEST(TestSettingsAndCards)
#include "TestSettingsAndCards.moc"
