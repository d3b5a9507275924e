// A new window opens over the window it comes from, wholly on the screen's free area with its
// title bar, and shrinks to a screen too small for it.
#include <QTest>

#include "support/TestRegistry.h"
#include "uikit/WindowPlacement.h"

class TestWindowPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void frameOver_data() {
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("over");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("frame");
        const QRect screen(0, 0, 1440, 900);
        // The expected frames include the title bar, so their height is the content's height plus
        // this allowance unless the screen is too low.
        const int bar = WindowPlacement::kTitleBarAllowance;
        // Centred on the other window: 220 + 500 - 250 = 470 across, and its middle line at 200 +
        // 250 = 450 less half the frame's height.
        QTest::newRow("over a window in the middle")
            << QSize(500, 600) << QRect(220, 200, 1000, 500) << screen << QRect(470, 450 - (600 + bar) / 2, 500, 600 + bar);
        // Centring on the line y = 250 would give a negative top, so it is moved down to 0.
        QTest::newRow("taller than the window it comes from: kept below the screen's top")
            << QSize(500, 800) << QRect(220, 0, 1000, 500) << screen << QRect(470, 0, 500, 800 + bar);
        // Centring would put the left edge at 1400 - 250 = 1150; the frame is pulled back to 1440
        // - 500 = 940 so that it ends at the screen's edge.
        QTest::newRow("near the right and bottom edges")
            << QSize(500, 400) << QRect(1200, 700, 400, 300) << screen << QRect(940, 900 - 400 - bar, 500, 400 + bar);
        QTest::newRow("a screen lower than the window: shrunk to it")
            << QSize(500, 800) << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768) << QRect(433, 0, 500, 768);
        // The free area does not start at the origin, so both limits and centre include its
        // offset: 1440 + 960 - 250 = 2150.
        QTest::newRow("a second screen with a panel at its top")
            << QSize(500, 800) << QRect(1440, 28, 1920, 1052) << QRect(1440, 28, 1920, 1052)
            << QRect(2150, 28 + (1052 - 800 - bar) / 2, 500, 800 + bar);
    }
    void frameOver() {
        QFETCH(QSize, content);
        QFETCH(QRect, over);
        QFETCH(QRect, area);
        QFETCH(QRect, frame);
        const QRect placed = WindowPlacement::frameOver(content, over, area);
        QCOMPARE(placed, frame);
        QVERIFY(area.contains(placed));
    }
};

VELQO_TEST(TestWindowPlacement)
#include "TestWindowPlacement.moc"
