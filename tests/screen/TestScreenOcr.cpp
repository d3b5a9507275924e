// Real Tesseract on pictures drawn here: the lines come back with their text and with boxes
// where they were drawn, whether the picture is read whole or in bands on several engines; the
// engines a recogniser holds, and that released ones go.
#include <QTest>

#include <future>

#include "platform/ocr/OcrLanguages.h"
#include "platform/ocr/TextRecognizer.h"
#include "screen/ScreenPictures.h"
#include "support/TestRegistry.h"

// OcrLanguages turns a language code into a pack string such as "chi_sim+eng", and TextRecognizer
// keeps its engines per pack string, so the same string must be used for reading and for counting
// engines. The reading tests compare against ScreenPicture, which carries both the image and the
// rectangles of its lines.
class TestScreenOcr : public QObject {
    Q_OBJECT

    static const RecognizedLine *lineAt(const QList<RecognizedLine> &lines, const QRect &drawn) {
        // Takes the first line that fits, and returns a pointer into the list given, so the result
        // must stay alive while the pointer is used.
        for (const RecognizedLine &l : lines) {
            const QRect o = l.box.intersected(drawn);
            // The overlap must be higher than a quarter of the drawn line and wider than half of
            // the found box. For a line drawn 40 high, o.height() * 2 > 20 asks for at least 11
            // pixels; a box 300 wide needs 151 of them inside. Recognised boxes hug the letters,
            // so equality would be too strict.
            if (o.height() * 2 > drawn.height() / 2 && o.width() * 2 > l.box.width())
                return &l;
        }
        return nullptr;
    }

private Q_SLOTS:
    void packsOfEachLanguage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("packs");
        // The rows for Chinese, Japanese, Korean and Ukrainian add eng for Latin words in the
        // text, while the languages in Latin script stand alone. A code without a language, such
        // as auto, falls back to simplified Chinese with English.
        QTest::newRow("english") << "en-US"
                                 << "eng";
        QTest::newRow("simplified") << "zh-Hans"
                                    << "chi_sim+eng";
        QTest::newRow("traditional") << "zh-Hant"
                                     << "chi_tra+eng";
        QTest::newRow("cantonese traditional") << "yue-Hant"
                                               << "chi_tra+eng";
        QTest::newRow("japanese") << "ja-JP"
                                  << "jpn+eng";
        QTest::newRow("korean") << "ko-KR"
                                << "kor+eng";
        QTest::newRow("french") << "fr-FR"
                                << "fra";
        QTest::newRow("german") << "de-DE"
                                << "deu";
        QTest::newRow("portuguese") << "pt-BR"
                                    << "por";
        QTest::newRow("ukrainian") << "uk-UA"
                                   << "ukr+eng";
        QTest::newRow("unknown") << "auto"
                                 << "chi_sim+eng";
    }
    void packsOfEachLanguage() {
        QFETCH(QString, code);
        QFETCH(QString, packs);
        QCOMPARE(OcrLanguages::packsFor(code), packs);
        // Every pack the page can ask for is installed.
        QCOMPARE(OcrLanguages::missingPacks(packs, OcrLanguages::dataPath()), QStringList());
    }

    void missingPackIsNamed() {
        // The string is split at the plus sign and only the absent pack is returned; eng is
        // installed and does not appear.
        QCOMPARE(OcrLanguages::missingPacks("eng+xyz_none", OcrLanguages::dataPath()),
                 QStringList{"xyz_none"});
        TextRecognizer r;
        const auto result = r.recognize(QImage(50, 50, QImage::Format_RGB32), "xyz_none");
        QVERIFY(!result.ok());
        // The error has to carry the pack's name, so that the message says what to install.
        QVERIFY2(result.error.contains("xyz_none"), qPrintable(result.error));
    }

    void tidiesBlanksBetweenChinese_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("tidy");
        // Blanks go at both ends and between Chinese characters. Those beside Latin text stay, and
        // the double blank in the English row shows that runs are not shortened either.
        QTest::newRow("cjk") << " 今 天 的 天 气 "
                             << "今天的天气";
        QTest::newRow("latin kept") << "the quick  fox"
                                    << "the quick  fox";
        QTest::newRow("mixed") << "屏 幕 OCR 翻 译"
                               << "屏幕 OCR 翻译";
    }
    void tidiesBlanksBetweenChinese() {
        QFETCH(QString, raw);
        QFETCH(QString, tidy);
        QCOMPARE(TextRecognizer::tidyLine(raw), tidy);
    }

    // engines 0: as the recogniser comes, which holds one engine (each holds its own models).
    void readsMixedLinesWithTheirBoxes_data() {
        // The second column is the number of engines idle after the read, which shows how many
        // were really started.
        QTest::addColumn<int>("engines");
        QTest::addColumn<int>("held");
        QTest::newRow("as it comes") << 0 << 1;
        QTest::newRow("one engine") << 1 << 1;
        QTest::newRow("bands on four") << 4 << 4;
    }
    void readsMixedLinesWithTheirBoxes() {
        QFETCH(int, engines);
        QFETCH(int, held);
        const ScreenPicture p = ScreenPicture::mixed();
        TextRecognizer r;
        if (engines > 0)
            r.setParallelism(engines);
        const QString packs = OcrLanguages::packsFor("zh-Hans");
        const auto result = r.recognize(p.image, packs);
        QCOMPARE(r.idleEngines(packs), held);
        QVERIFY2(result.ok(), qPrintable(result.error));
        // An equal count means that no line was lost or read twice where two bands meet.
        QCOMPARE(result.lines.size(), p.lineRects.size());
        // Lines are looked up by place first and their text is compared after, so a right text in
        // a wrong box fails. Only part of each text is compared, which leaves room for a misread
        // character elsewhere in the line.
        const auto *fox = lineAt(result.lines, p.lineRects.at(0));
        QVERIFY(fox);
        QVERIFY2(fox->text.startsWith("The quick brown fox"), qPrintable(fox->text));
        const auto *weather = lineAt(result.lines, p.lineRects.at(1));
        QVERIFY(weather);
        QVERIFY2(weather->text.contains("天气很好"), qPrintable(weather->text));
        const auto *last = lineAt(result.lines, p.lineRects.at(19));
        QVERIFY(last);
        QVERIFY2(last->text.contains("多个引擎"), qPrintable(last->text));
        // Top to bottom, one line per drawn line.
        for (int i = 1; i < result.lines.size(); ++i)
            QVERIFY(result.lines.at(i).box.top() > result.lines.at(i - 1).box.top());
    }

    // Released engines go; a read after the release starts one again and reads right; an engine
    // that was reading when the release came goes when its read ends.
    void releasedEnginesGoAndComeBack() {
        const ScreenPicture p = ScreenPicture::mixed();
        const QString packs = OcrLanguages::packsFor("zh-Hans");
        TextRecognizer r;
        // Preparing starts an engine without reading, so one is idle before the first picture.
        QVERIFY(r.prepare(packs));
        QCOMPARE(r.idleEngines(packs), 1);
        r.releaseEngines();
        QCOMPARE(r.idleEngines(packs), 0);

        const auto again = r.recognize(p.image, packs);
        QVERIFY2(again.ok(), qPrintable(again.error));
        QCOMPARE(again.lines.size(), p.lineRects.size());
        QCOMPARE(r.idleEngines(packs), 1);

        // The future is declared last and so destroyed first, and the destructor of one from
        // std::async waits for its thread. A check that fails below therefore cannot take the
        // recogniser or picture away during the read.
        auto reading = std::async(std::launch::async, [&] { return r.recognize(p.image, packs); });
        QTRY_COMPARE_WITH_TIMEOUT(r.idleEngines(packs), 0, 60000); // the read has taken the engine
        // No engine is idle at this point, so the release has to be remembered for the one that is
        // reading. That engine is dropped on its return, which the final count of 0 shows.
        r.releaseEngines();
        const auto during = reading.get();
        QVERIFY2(during.ok(), qPrintable(during.error));
        QCOMPARE(during.lines.size(), p.lineRects.size());
        QCOMPARE(r.idleEngines(packs), 0);
    }

    void blankPictureHasNoLines() {
        QImage blank(400, 300, QImage::Format_RGB32);
        // A new QImage has undefined pixels, and random ones might be read as text.
        blank.fill(Qt::white);
        const auto result = TextRecognizer::shared().recognize(blank, "eng");
        // Finding no text is a success with an empty list, not an error.
        QVERIFY(result.ok());
        QVERIFY(result.lines.isEmpty());
    }
};

VELQO_TEST(TestScreenOcr)
#include "TestScreenOcr.moc"
