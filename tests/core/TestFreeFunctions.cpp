/*
 * Runs free helper functions against fixed inputs: log lines, size scaling, the area code list,
 * JSON and Base64 conversion, JPEG data, identifiers and text height. Results are mostly compared
 * directly, while log lines are read back through StderrCapture, which redirects standard error as
 * long as it lives. Tests with a _data partner run once per table row. The tests share no state of
 * their own, so their order does not matter, but those on screen size and text height need a GUI
 * application running.
 */
#include <QBuffer>
#include <QRegularExpression>
#include <QTest>

#include "core/AreaCodes.h"
#include "core/GlobalFunctions.h"
#include "platform/log/LogPrint.h"
#include "support/StderrCapture.h"
#include "support/TestRegistry.h"

namespace {

// QBuffer writes straight into data without a buffer of its own, so the bytes are complete when
// save returns.
QByteArray pngBytes(const QSize &size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

class TestFreeFunctions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void logPrintPrefixesTheLocalTime() {
        // The capture has to exist before logPrint is called, or the line would go to the real
        // standard error.
        StderrCapture capture;
        const QTime before = QTime::currentTime();
        logPrint(QStringLiteral("GET 200"));
        const QString line = QString::fromUtf8(capture.text());
        // The pattern is anchored at both ends, so the captured text must be this one line and
        // nothing else.
        const QRegularExpression form(
            QStringLiteral("^\\[(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)\\] GET 200\\n$"));
        const auto match = form.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QTime stamped = QTime::fromString(match.captured(1), QStringLiteral("HH:mm:ss.zzz"));
        QVERIFY(qAbs(before.msecsTo(stamped)) < 5000);
    }

    // A line never runs past 2,000 characters, whatever it is handed; it says it was cut, and
    // a character is never split.
    void logLinesAreCut_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("cut");
        QTest::newRow("short") << QStringLiteral("GET 200") << false;
        // The prefix "[HH:mm:ss.zzz] " takes 15 characters, so 1985 more make exactly 2000. The
        // line break is not counted.
        QTest::newRow("just fits") << QString(2000 - 15, QLatin1Char('a')) << false;
        QTest::newRow("3 MB") << QString(3 * 1024 * 1024, QLatin1Char('a')) << true;
        // Each of these characters takes two UTF-16 units, so the message is 10000 units long. A
        // cut between the two would leave half a pair, which turns up as a replacement character
        // in the UTF-8 output.
        QTest::newRow("astral characters") << QStringLiteral("😀").repeated(5000) << true;
    }
    void logLinesAreCut() {
        QFETCH(QString, message);
        QFETCH(bool, cut);
        StderrCapture capture;
        logPrint(message);
        // The final line break is dropped so that the length check sees the line alone.
        const QString line = QString::fromUtf8(capture.text()).chopped(1);
        QVERIFY(line.size() <= kMaxLogLineChars);
        QVERIFY(!line.contains(QChar::ReplacementCharacter));
        QCOMPARE(line.contains(QStringLiteral("…(cut, ")), cut);
        QVERIFY(line.mid(15).startsWith(message.left(100)));
        if (!cut)
            QCOMPARE(line.mid(15), message);
    }

    void logBriefKeepsTheStart() {
        QCOMPARE(logBrief(QStringLiteral("hello")), QStringLiteral("hello"));
        // The first 200 characters stay, and the number in the suffix is the full length, not the
        // count of characters removed.
        const QString brief = logBrief(QString(10000, QLatin1Char('w')));
        QCOMPARE(brief, QString(200, QLatin1Char('w')) + QStringLiteral("…(10000 chars)"));
    }

    void adaptLengths_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("screen");
        QTest::addColumn<double>("reference");
        QTest::addColumn<int>("result");
        // The result is x · screen / reference without its fraction: 600 · 1440 / 1200 = 720, and
        // 100 · 1024 / 1200 = 85.3 becomes 85. The negative row gives −1.2 and must become −1,
        // where rounding down would give −2.
        QTest::newRow("width 600 on 1440") << 600.0 << 1440.0 << 1200.0 << 720;
        QTest::newRow("height 350 on 900") << 350.0 << 900.0 << 700.0 << 450;
        QTest::newRow("truncated") << 1.0 << 1439.0 << 1200.0 << 1;
        QTest::newRow("toward zero") << -1.0 << 1439.0 << 1200.0 << -1;
        QTest::newRow("smaller screen") << 100.0 << 1024.0 << 1200.0 << 85;
    }

    void adaptLengths() {
        QFETCH(double, x);
        QFETCH(double, screen);
        QFETCH(double, reference);
        QFETCH(int, result);
        QCOMPARE(adaptLength(x, screen, reference), result);
    }

    // 1200 and 700 are the reference sizes themselves, so adapting them must yield the whole width
    // and height of the screen.
    void adaptUsesTheMainScreen() {
        QCOMPARE(adaptW(1200), int(screenWidth()));
        QCOMPARE(adaptH(700), int(screenHeight()));
    }

    void areaCodesAreSortedByCode() {
        const auto list = areaCodeList();
        QCOMPARE(list.size(), 59);
        auto name = [&list](int i) { return list.at(i).value("name"); };
        auto code = [&list](int i) { return list.at(i).value("code"); };
        QCOMPARE(name(0), QStringLiteral("加拿大 Canada "));
        QCOMPARE(name(1), QStringLiteral("美国 United States of America "));
        QCOMPARE(code(0), QStringLiteral("1"));
        QCOMPARE(name(19), QStringLiteral("韩国 South Korea "));
        QCOMPARE(name(20), QStringLiteral("中国 China"));
        QCOMPARE(code(20), QStringLiteral("86"));
        QCOMPARE(name(58), QStringLiteral("百慕达 Bermuda "));
        // The codes are stored as text but ordered as numbers: 86 comes before 1264, which a text
        // comparison would turn round.
        for (int i = 1; i < list.size(); ++i)
            QVERIFY(code(i - 1).toInt() <= code(i).toInt());

        // Equal codes keep their table order.
        QStringList sixtyOne;
        for (const auto &e : list) {
            if (e.value("code") == QLatin1String("61"))
                sixtyOne << e.value("name");
        }
        QCOMPARE(sixtyOne, QStringList({"澳大利亚(澳洲) Australia ", "圣诞岛 Christmas Island ",
                                        "科科斯（基林）群岛 Cocos (Keeling) Islands "}));
    }

    void areaCodesCarryTheRightCodes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("Anguilla") << "安圭拉/ 安吉拉 Anguilla "
                                  << "1264";
        QTest::newRow("Barbados") << "巴巴多斯/ 巴贝多 Barbados "
                                  << "1246";
        QTest::newRow("Christmas Island") << "圣诞岛 Christmas Island "
                                          << "61";
        QTest::newRow("Cayman Islands") << "开曼群岛 Cayman Islands "
                                        << "1345";
        QTest::newRow("United Kingdom") << "英国 United Kingdom "
                                        << "44";
        QTest::newRow("Cuba") << "古巴 Cuba "
                              << "53";
    }

    void areaCodesCarryTheRightCodes() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        // Counting the matches catches a name that is missing as well as one listed twice; the
        // comparison inside the loop would notice neither.
        int found = 0;
        for (const auto &e : areaCodeList()) {
            if (e.value("name") == name) {
                QCOMPARE(e.value("code"), code);
                ++found;
            }
        }
        QCOMPARE(found, 1);
    }

    // A title is the name, a plus sign and the code with nothing added between. The space before
    // the plus comes from the name itself, which is why China, stored without a trailing space,
    // has none.
    void areaCodeTitlesFollowTheList() {
        const QStringList titles = areaCodeTitles();
        QCOMPARE(titles.size(), 59);
        QCOMPARE(titles.at(20), QStringLiteral("中国 China+86"));
        QVERIFY(titles.contains(QStringLiteral("日本 Japan +81")));
        QCOMPARE(titles.at(0), QStringLiteral("加拿大 Canada +1"));
    }

    void jsonTextToDictionary_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantMap>("dictionary");
        QTest::newRow("object") << R"({"text":"你好","type":1})"
                                << QVariantMap{{"text", "你好"}, {"type", 1}};
        // An array is valid JSON but has no keys, so it gives an empty map just as broken text
        // does.
        QTest::newRow("array") << "[1,2]" << QVariantMap();
        QTest::newRow("not JSON") << "hello" << QVariantMap();
        QTest::newRow("empty") << "" << QVariantMap();
    }

    void jsonTextToDictionary() {
        QFETCH(QString, text);
        QFETCH(QVariantMap, dictionary);
        const QVariantMap d = jsonStringToDictionary(text);
        // The keys come sorted from both maps, so insertion order plays no part. For the rows
        // expecting an empty map this is the whole check, as the loop below has nothing to visit.
        QCOMPARE(d.keys(), dictionary.keys());
        // Values are compared as text because a JSON number need not come back as the int in the
        // table.
        for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
            QCOMPARE(d.value(it.key()).toString(), it.value().toString());
    }

    void dictionaryToCompactJson() {
        // Strings and booleans keep their type through JSON, so the map read back can be compared
        // as a whole.
        const QVariantMap frame{{"shareId", "42"}, {"isSentence", true}, {"originalText", "你好 world"}};
        const QString json = dictionaryToJSONString(frame);
        QVERIFY(!json.contains(QLatin1Char('\n')));
        QVERIFY(json.contains(QStringLiteral("\"isSentence\":true")));
        QVERIFY(json.contains(QStringLiteral("\"originalText\":\"你好 world\"")));
        QCOMPARE(jsonStringToDictionary(json), frame);
    }

    void base64Pictures() {
        QVERIFY(base64ToImage(QString()).isNull());
        // This text is valid Base64, but the decoded bytes are no picture, so the image must be
        // null as well.
        QVERIFY(base64ToImage(QString::fromLatin1(QByteArray("not a picture").toBase64())).isNull());
        // Line breaks and other characters outside the alphabet are skipped.
        QString b64 = QString::fromLatin1(pngBytes(QSize(7, 5)).toBase64());
        // Each break adds two characters, hence the step of 66: after the one at 64, the next line
        // fills positions 66 to 129.
        for (int i = 64; i < b64.size(); i += 66)
            b64.insert(i, QStringLiteral("\r\n"));
        const QImage image = base64ToImage(b64);
        QCOMPARE(image.size(), QSize(7, 5));
    }

    void jpegData() {
        QVERIFY(!imageJPEGData(QImage(), 1.0));
        QImage image(200, 200, QImage::Format_RGB32);
        // The varied pixels give the encoder detail to lose, so quality 0.1 yields clearly fewer
        // bytes than 1.0; a flat picture would show little difference.
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 200; ++x)
                image.setPixel(x, y, qRgb(x, y, (x * y) % 256));
        }
        const auto best = imageJPEGData(image, 1.0);
        const auto small = imageJPEGData(image, 0.1);
        QVERIFY(best && small);
        // Every JPEG begins with the bytes FF D8.
        QVERIFY(best->startsWith("\xFF\xD8"));
        QVERIFY(small->size() < best->size());
        QCOMPARE(QImage::fromData(*best).size(), QSize(200, 200));
    }

    void uuidHex() {
        const QString a = uuidHexString();
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(a).hasMatch(), qPrintable(a));
        QVERIFY(a != uuidHexString());
    }

    // At 14 pixels the long text is far wider than 200, so it wraps into many lines. Three times
    // the single height is a loose bound that leaves room for different fonts.
    void textHeightWrapsAtTheWidth() {
        QFont font;
        font.setPixelSize(14);
        const int one = textHeight(QStringLiteral("短"), font, 200);
        QVERIFY(one > 0);
        const int many = textHeight(QStringLiteral("很长的一段文字 ").repeated(20), font, 200);
        QVERIFY(many >= 3 * one);
    }
};

VELQO_TEST(TestFreeFunctions)
#include "TestFreeFunctions.moc"
