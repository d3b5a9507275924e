#include <QTest>

#include "core/StringExtensions.h"
#include "support/TestRegistry.h"

using namespace StringExtensions;

class TestStringExtensions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberFromStoredFontSize() {
        QCOMPARE(numberFromText(QStringLiteral("16"), QLocale::system()), std::optional(16.0));
        QCOMPARE(numberFromText(QStringLiteral("12.5"), QLocale::c()), std::optional(12.5));
        QVERIFY(!numberFromText(QStringLiteral("大"), QLocale::system()));
        QVERIFY(!numberFromText(QString(), QLocale::system()));
    }

    void checks_data() {
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("result");
        QTest::newRow("mobile 139") << "mobile"
                                    << "13912345678" << true;
        QTest::newRow("mobile 150") << "mobile"
                                    << "15012345678" << true;
        QTest::newRow("mobile 154") << "mobile"
                                    << "15412345678" << false;
        QTest::newRow("mobile 10 digits") << "mobile"
                                          << "1391234567" << false;
        QTest::newRow("mobile with a letter") << "mobile"
                                              << "1391234567a" << false;
        QTest::newRow("ipv4 192.168.0.1") << "ipv4"
                                          << "192.168.0.1" << true;
        QTest::newRow("ipv4 0.0.0.0") << "ipv4"
                                      << "0.0.0.0" << true;
        QTest::newRow("ipv4 256.1.1.1") << "ipv4"
                                        << "256.1.1.1" << false;
        QTest::newRow("ipv4 1.2.3") << "ipv4"
                                    << "1.2.3" << false;
        QTest::newRow("port 1") << "port"
                                << "1" << true;
        QTest::newRow("port 65535") << "port"
                                    << "65535" << true;
        QTest::newRow("port 0") << "port"
                                << "0" << false;
        QTest::newRow("port 65536") << "port"
                                    << "65536" << false;
        QTest::newRow("port -5") << "port"
                                 << "-5" << false;
        QTest::newRow("email") << "email"
                               << "wang.li@example.com" << true;
        QTest::newRow("email unicode") << "email"
                                       << "李@例子.com" << true;
        QTest::newRow("email no at") << "email"
                                     << "wang.example.com" << false;
        QTest::newRow("chinese") << "chinese"
                                 << "abc中" << true;
        QTest::newRow("no chinese") << "chinese"
                                    << "abcー" << false;
        QTest::newRow("emoji") << "emoji"
                               << "ok👍" << true;
        QTest::newRow("no emoji") << "emoji"
                                  << "ok" << false;
        QTest::newRow("blank") << "blank"
                               << " \n\t" << true;
        QTest::newRow("not blank") << "blank"
                                   << " a " << false;
        QTest::newRow("alphabetic") << "alphabetic"
                                    << "abc" << true;
        QTest::newRow("alphabetic with digit") << "alphabetic"
                                               << "abc1" << false;
        QTest::newRow("unique") << "unique"
                                << "abc" << true;
        QTest::newRow("not unique") << "unique"
                                    << "aba" << false;
        QTest::newRow("empty is not unique") << "unique"
                                             << "" << false;
        QTest::newRow("https") << "https"
                               << "https://a.example/x" << true;
        QTest::newRow("http is not https") << "https"
                                           << "http://a.example/x" << false;
    }

    void checks() {
        QFETCH(QString, check);
        QFETCH(QString, text);
        QFETCH(bool, result);
        bool actual = false;
        if (check == "mobile")
            actual = isMobileNumber(text);
        else if (check == "ipv4")
            actual = isIPv4Address(text);
        else if (check == "port")
            actual = isPortNumber(text);
        else if (check == "email")
            actual = isEmailAddress(text);
        else if (check == "chinese")
            actual = containsChinese(text);
        else if (check == "emoji")
            actual = containsEmoji(text);
        else if (check == "blank")
            actual = isBlank(text);
        else if (check == "alphabetic")
            actual = isAlphabetic(text);
        else if (check == "unique")
            actual = hasUniqueCharacters(text);
        else if (check == "https")
            actual = isHttpsURL(text);
        QCOMPARE(actual, result);
    }

    void truthValues() {
        QCOMPARE(truthValue(QStringLiteral(" TRUE ")), std::optional(true));
        QCOMPARE(truthValue(QStringLiteral("0")), std::optional(false));
        QVERIFY(!truthValue(QStringLiteral("yes")));
    }

    void slicesCountCharacters() {
        const QString five = QStringLiteral("a👍🏽中bc"); // five user-perceived characters
        QCOMPARE(length(five), 5);
        QCOMPARE(sliceWithLength(five, 2, 10), std::optional(QStringLiteral("中bc")));
        QVERIFY(!sliceWithLength(five, 5, 1));
        QCOMPARE(sliceWithLength(five, 1, 0), std::optional(QString()));
        QCOMPARE(slice(five, 1, 3), std::optional(QStringLiteral("👍🏽中")));
        QCOMPARE(sliceInclusive(five, 1, 3), std::optional(QStringLiteral("👍🏽中b")));
        QVERIFY(!slice(five, 3, 1));
        QVERIFY(!slice(five, 0, 6));
        QCOMPARE(characterAt(five, 1), std::optional(QStringLiteral("👍🏽")));
        QVERIFY(!characterAt(five, 5));
        QCOMPARE(reversed(five), QStringLiteral("cb中👍🏽a"));
        QString t = five;
        truncate(t, 2, QStringLiteral("…"));
        QCOMPARE(t, QStringLiteral("a👍🏽…"));
    }

    void randomAndRepeated() {
        QCOMPARE(randomDigits(0), QString());
        const QString digits = randomDigits(12);
        QCOMPARE(digits.size(), 12);
        QVERIFY(isAllDigits(digits));
        QCOMPARE(repeated(QStringLiteral("ab"), 3), QStringLiteral("ababab"));
        QCOMPARE(repeated(QStringLiteral("ab"), 0), QString());
    }

    void applicationResources() {
        QCOMPARE(resourcePath(QStringLiteral("app/velqo.svg")),
                 std::optional(QStringLiteral(":/app/velqo.svg")));
        QVERIFY(resourceText(QStringLiteral("app/velqo.svg"))->contains(QStringLiteral("<svg")));
        QVERIFY(!resourcePath(QStringLiteral("app/missing.svg")));
    }

    void encodings() {
        QCOMPARE(md5(QStringLiteral("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        QCOMPARE(base64Decoded(base64Encoded(QStringLiteral("你好"))), std::optional(QStringLiteral("你好")));
        QCOMPARE(escapedForm(QStringLiteral("a你\\")), QStringLiteral("a\\u4f60\\\\"));
        QCOMPARE(unescapedForm(QStringLiteral("a\\u4f60\\\\")), std::optional(QStringLiteral("a你\\")));
        QCOMPARE(camelCase(QStringLiteral("Hello big World")), QStringLiteral("helloBigWorld"));
        QCOMPARE(latinTransliteration(QStringLiteral("中文")), QStringLiteral("zhong wen"));
        QCOMPARE(withoutDiacritics(QStringLiteral("café")), QStringLiteral("cafe"));
        QCOMPARE(words(QStringLiteral("hello, world! 你好")), QStringList({"hello", "world", "你好"}));
    }
};

VELQO_TEST(TestStringExtensions)
#include "TestStringExtensions.moc"
