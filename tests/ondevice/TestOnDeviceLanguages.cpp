/*
 * Checks how language identifiers are normalised and named, and how the source and target lists
 * are built from what the fake engines report. The identifier table comes first because the lists
 * rest on the same rules: entries carry minimal identifiers for translation and Chinese display
 * names, and are sorted by those names. The default locale is switched to Chinese for the whole
 * class, while each list test fills its own fakes.
 */
#include <QLocale>
#include <QTest>

#include "support/FakeOnDeviceEngines.h"
#include "platform/ondevice/LocaleLanguage.h"
#include "speech/AppleLiveTranslationService.h"
#include "support/TestRegistry.h"

// Lets QCOMPARE show an entry that differs.
char *toString(const AppleTranslationLanguage &l) {
    // QTest::toString returns a newly allocated string, which QCOMPARE deletes after printing it.
    return QTest::toString(
        QStringList({l.originalIdentifier, l.translationIdentifier, l.displayName}).join(" | "));
}

class TestOnDeviceLanguages : public QObject {
    Q_OBJECT

    static QStringList names(const QList<AppleTranslationLanguage> &list) {
        QStringList out;
        for (const AppleTranslationLanguage &l : list)
            out.append(l.displayName);
        return out;
    }

private Q_SLOTS:
    // The default locale is process-wide. cleanupTestCase() sets it to the C locale rather than to
    // whatever was in force before.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void identifiersAndNames_data() {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("maximal");
        QTest::addColumn<QString>("minimal");
        QTest::addColumn<QString>("name");
        QTest::newRow("en-US") << "en-US"
                               << "en"
                               << "en-Latn-US"
                               << "en"
                               << "英语（美国）";
        QTest::newRow("zh-Hans-CN") << "zh-Hans-CN"
                                    << "zh"
                                    << "zh-Hans-CN"
                                    << "zh"
                                    << "中文（简体，中国）";
        // The minimal form drops only what the maximal form can restore. "en" expands to
        // en-Latn-US, so en-US shrinks to "en", but en-GB has to keep its region.
        QTest::newRow("en-GB") << "en-GB"
                               << "en"
                               << "en-Latn-GB"
                               << "en-GB"
                               << "英语（英国）";
        QTest::newRow("ja") << "ja"
                            << "ja"
                            << "ja-Jpan-JP"
                            << "ja"
                            << "日语";
        // A code without locale data passes through unchanged and serves as its own display name.
        QTest::newRow("unnamed") << "qaa"
                                 << "qaa"
                                 << "qaa"
                                 << "qaa"
                                 << "qaa";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }

    void identifiersAndNames() {
        QFETCH(QString, identifier);
        QFETCH(QString, code);
        QFETCH(QString, maximal);
        QFETCH(QString, minimal);
        QFETCH(QString, name);
        QCOMPARE(LocaleLanguage::languageCode(identifier), code);
        QCOMPARE(LocaleLanguage::maximalIdentifier(identifier), maximal);
        QCOMPARE(LocaleLanguage::minimalIdentifier(identifier), minimal);
        QCOMPARE(LocaleLanguage::chineseDisplayName(identifier), name);
    }

    void sourceLanguagesAreTranscribableAndTranslatable() {
        FakeEngines fakes;
        // Matching is not by equal strings: zh-CN is accepted through zh-Hans, and both en-US and
        // en-GB through plain "en". "de" yields no entry because no speech locale offers it.
        fakes.speech->locales = {"zh-CN", "fr-FR", "en-US", "ja-JP", "en-GB"};
        fakes.translation->languages = {"en", "ja", "zh-Hans", "de"};
        const QList<AppleTranslationLanguage> list =
            AppleLiveTranslationService::supportedLanguages(fakes.engines());
        // fr-FR is left out: translation does not know French. Sorted by pinyin.
        const QList<AppleTranslationLanguage> expected{
            {"ja-JP", "ja", "日语（日本）"},
            {"en-US", "en", "英语（美国）"},
            {"en-GB", "en-GB", "英语（英国）"},
            {"zh-CN", "zh", "中文（中国）"},
        };
        QCOMPARE(list, expected);

        // Without speech recognition there are no sources at all, even though the translation
        // languages are still set.
        fakes.speech->available = false;
        QVERIFY(AppleLiveTranslationService::supportedLanguages(fakes.engines()).isEmpty());
    }

    void targetLanguagesLeaveOutUnsupportedPairs() {
        FakeEngines fakes;
        fakes.speech->available = false; // not consulted for targets
        fakes.translation->languages = {"zh-Hans-CN", "ko", "en", "de-DE", "qaa"};
        fakes.translation->statuses.insert("en-US>ko", LanguageAvailabilityStatus::unsupported);
        // "supported" means the model is not installed yet, which is enough to stay in the list.
        // Pairs without an entry, such as the one to zh-Hans-CN, stay too.
        fakes.translation->statuses.insert("en-US>de-DE", LanguageAvailabilityStatus::supported);
        const QList<AppleTranslationLanguage> list =
            AppleLiveTranslationService::supportedTargetLanguages("en-US", fakes.engines());
        // For targets both identifiers are minimal, so de-DE becomes "de" and zh-Hans-CN becomes
        // "zh", and the names carry no region.
        const QList<AppleTranslationLanguage> expected{
            {"de", "de", "德语"},
            {"en", "en", "英语"},
            {"zh", "zh", "中文"},
            {"qaa", "qaa", "qaa"}, // no name: its identifier, after the Chinese names
        };
        QCOMPARE(list, expected);
    }

    void namesSortWithNumbersByValue() {
        // Compared digit by digit, 10 would come before 2 because 1 is less than 2; by value, 2
        // comes first. 法 (fa) precedes 语 (yu) in pinyin.
        QList<AppleTranslationLanguage> list{{"a", "a", "语言10"}, {"b", "b", "语言2"}, {"c", "c", "法语"}};
        AppleTranslationLanguage::sortByDisplayName(list);
        QCOMPARE(names(list), QStringList({"法语", "语言2", "语言10"}));
    }
};

VELQO_TEST(TestOnDeviceLanguages)
#include "TestOnDeviceLanguages.moc"
