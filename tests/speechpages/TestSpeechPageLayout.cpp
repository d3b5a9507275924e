#include <QTest>

#include <memory>

#include "SpeechPagesFixture.h"
#include "live/HeadphonesTranslateVC.h"
#include "live/SpeechRecognitionVC.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"
#include "uikit/ImageView.h"

// How the speech pages' settings line is drawn.
class TestSpeechPageLayout : public QObject {
    Q_OBJECT

    SpeechPagesStandIns stand;

private Q_SLOTS:
    void initTestCase() { SpeechPagesStandIns::setUpOnce(); }
    void init() { stand.setUp(); }
    void cleanup() { stand.tearDown(); }

    // Every pop-up's title is drawn in the middle of the pop-up, left of its arrow.
    void popUpTitlesAreCentred_data() {
        QTest::addColumn<bool>("headphones");
        QTest::addColumn<int>("popup");
        QTest::newRow("耳机翻译: 原语言") << true << 0;
        QTest::newRow("耳机翻译: 译语言") << true << 1;
        QTest::newRow("耳机翻译: 字体大小") << true << 2;
        QTest::newRow("语音识别: 语种") << false << 1;
        QTest::newRow("语音识别: 字体大小") << false << 2;
    }
    void popUpTitlesAreCentred() {
        QFETCH(bool, headphones);
        QFETCH(int, popup);
        std::unique_ptr<SpeechFeaturePage> page;
        if (headphones)
            page = showPage<HeadphonesTranslateVC>();
        else
            page = showPage<SpeechRecognitionVC>();
        QVERIFY(waitUntilLoaded(page.get()));
        QComboBox *box = page->popup(popup);
        QVERIFY(!box->currentText().isEmpty());

        // The pop-up as shown, its arrow picture over its right end: the title's ink left of it.
        const int arrowLeft = page->downImg(popup)->geometry().left() - box->geometry().left();
        const QImage shown = TestHelpers::shownArea(box).copy(0, 0, arrowLeft, box->height());
        // Pixels with a lightness under 128 count as ink, so the check relies on a dark title on a
        // light ground.
        const QRect title = TestHelpers::inkRect(shown, [](const QColor &c) { return c.lightness() < 128; });
        QVERIFY2(!title.isEmpty(), qPrintable(box->currentText()));
        // The title area covers columns 0 to arrowLeft - 1. With arrowLeft 101 its middle is 50;
        // ink from 30 to 74 has its middle at 52, so the offset is 2 and within the 3 pixels
        // allowed.
        const int offCentre = (title.left() + title.right()) / 2 - (arrowLeft - 1) / 2;
        QVERIFY2(std::abs(offCentre) <= 3,
                 qPrintable(QString("\"%1\" drawn from %2 to %3 in a title area 0..%4")
                                .arg(box->currentText()).arg(title.left()).arg(title.right()).arg(arrowLeft - 1)));
    }
};

VELQO_TEST(TestSpeechPageLayout)
#include "TestSpeechPageLayout.moc"
