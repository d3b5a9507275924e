/*
 * Checks that a choice made on SubtitleSettingVC redraws a VQTranslatePagerVC that is already
 * showing text. The test never connects the two pages: a tap on a settings row is all that prompts
 * the change. The result is judged from grabbed pictures, where inkOf turns one colour into a
 * pixel count and a band height, so a line's colour, size and absence can all be measured. The
 * main queue is drained after a choice and before the grab, or the old drawing could be measured.
 */
#include <QImage>
#include <QTest>

#include <memory>

#include "core/FNetworkTool.h"
#include "uikit/VQGlobalOptionManager.h"
#include "live/VQTranslatePagerVC.h"
#include "settings/SubtitleFontSettingView.h"
#include "settings/SubtitleSettingVC.h"
#include "settings/SubtitleShowSettingView.h"
#include "settings/SubtitleTextColorSettingView.h"
#include "support/FakeBackend.h"
#include "support/StandInLanguages.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// Pixels of a picture in the hue of a colour, and the height of the band they cover.
struct Ink {
    int count = 0;
    int height = 0;
};

Ink inkOf(const QImage &image, const QColor &color) {
    Ink ink;
    // Both start outside the picture, so the first matching pixel sets them. A bottom still at -1
    // means no match and gives height 0; matches from row 40 to row 52 give 52 - 40 + 1 = 13.
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Same hue, clearly coloured: the page may be dimmed under its loading sign.
            const int hueGap = qAbs(c.hsvHue() - color.hsvHue());
            // Hue runs in a circle: 350 and 5 are 345 apart by subtraction, but 360 - 345 = 15 is
            // the real gap and counts as a match. Greys have no hue, and the saturation limit
            // keeps them out.
            if (c.hsvSaturation() > 40 && qMin(hueGap, 360 - hueGap) < 20) {
                ++ink.count;
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        }
    }
    ink.height = bottom < 0 ? 0 : bottom - top + 1;
    return ink;
}

} // namespace

// A choice on the subtitle settings page shows at once on a running live page, as drawn.
class TestSettingsReachLivePage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    void fontColoursAndDisplayModeRedrawTheRows() {
        FakeBackend backend;
        FNetworkTool::setBaseHost(backend.baseUrl());
        backend.replySuccess("/api/language/getlist", standInEnglishAndChinese());
        QWidget window;
        window.resize(900, 300);
        auto *page = new VQTranslatePagerVC(&window);
        page->resize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The page is dimmed under its loading sign until both language lists are in.
        QVERIFY(TestHelpers::waitUntil([&] { return backend.requestsTo("/api/language/getlist").size() >= 2; }));
        // A request seen by the backend is not yet a reply handled by the page, so the page gets
        // time to take in both lists.
        TestHelpers::drainMainQueue(300);
        page->applyTranslationResult(QStringLiteral("Good morning everyone"), QStringLiteral("大家早上好"), true);
        TestHelpers::drainMainQueue(50);

        SubtitleSettingVC settings;
        const QColor green("#77B971"), purple("#785FE2");
        // Green has a hue near 115 and purple one near 251, far beyond the limit of 20 in inkOf,
        // so one picture can be split into source and translation.
        settings.oldView()->didTapIndex(1);
        settings.newView()->didTapIndex(4);
        settings.showView()->didTapIndex(2);
        TestHelpers::drainMainQueue(300);
        const Ink source = inkOf(page->grab().toImage(), green);
        const Ink small = inkOf(page->grab().toImage(), purple);
        QVERIFY2(source.count > 20, "source line drawn in its colour");
        QVERIFY2(small.count > 20, "translation drawn in its colour");

        settings.fontView()->didTapIndex(3);
        TestHelpers::drainMainQueue(300);
        const Ink large = inkOf(page->grab().toImage(), purple);
        // The purple band was first measured at size 12. The margin of 4 rows keeps a small
        // difference in edge smoothing from passing as larger text.
        QVERIFY2(large.height > small.height + 4,
                 qPrintable(QString("24 px text %1 high, 12 px %2").arg(large.height).arg(small.height)));

        settings.showView()->didTapIndex(0);
        TestHelpers::drainMainQueue(300);
        // Index 0 leaves only the translation, so not a single pixel of the source colour may
        // remain.
        QCOMPARE(inkOf(page->grab().toImage(), green).count, 0);
        QVERIFY(inkOf(page->grab().toImage(), purple).count > 20);

        VQGlobalOptionManager &options = VQGlobalOptionManager::shared();
        // The manager is shared by the whole process, so the display mode and font size changed
        // here are put back for later tests.
        options.setIsShowBilingual(2);
        options.setFontSize(12);
    }
};

VELQO_TEST(TestSettingsReachLivePage)
#include "TestSettingsReachLivePage.moc"
