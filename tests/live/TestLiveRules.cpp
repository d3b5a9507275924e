/*
 * Checks the live page's rules as plain functions and values, with no window, network or audio.
 * Inputs are written as short scripts, which the helpers below turn into results, language models
 * or service entries; the outcome is flattened back to text or an int and compared. Each function
 * ending in _data fills a table, and the function of the same name runs once per row, reading
 * columns with QFETCH and comparing them through QTEST. Two kinds of state outlive a single test:
 * the stored user defaults, which init() resets, and the environment variables that choose the
 * translation endpoint.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "core/Defaults.h"
#include "core/DefaultsKeys.h"
#include "session/HighPrecisionWire.h"
#include "live/LiveLanguageRules.h"
#include "live/LiveSessionRules.h"
#include "live/LiveSubtitleRows.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {
// Results as text: "s|t|f" per result, "f" 1 for final, results separated by ";".
struct Result {
    QString source;
    QString target;
    bool isFinal;
};
// Empty results between semicolons are skipped, but empty fields between bars are kept, so "ab||1"
// reads as source "ab", no translation, final. p.value() gives an empty string for a missing
// field, so a bare "a" is a partial result without a translation.
QList<Result> results(const QString &script) {
    QList<Result> out;
    for (const QString &r : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList p = r.split('|');
        out.append({p.value(0), p.value(1), p.value(2) == "1"});
    }
    return out;
}
// Rows as text: "index:source/translation" joined by " ".
QString shown(const LiveSubtitleRows &rows) {
    QStringList out;
    // The printed number is the row's own index field, not its place in the list, so a row stored
    // under a wrong index fails the comparison. Both texts go into one arg() call, which fills %2
    // and %3 in a single pass; a subtitle that itself contains "%3" would stay as it is.
    for (const auto &row : rows.dataArr)
        out << QString("%1:%2/%3").arg(row.index).arg(row.sourceText, row.resultText);
    return out.join(' ');
}

// The first member stays empty; tests that care about it read it from the model under test.
LanguageListModel lang(const QString &name, const QString &originalKey, const QString &translationKey) {
    return {QString(), name, originalKey, translationKey};
}
// "name=originalKey/translationKey" joined by ",".
QList<LanguageListModel> langs(const QString &list) {
    // Everything after the first "=" is the key part and everything after the first "/" is the
    // translation key: "日语=ja/ja-old" gives name 日语, original key ja and translation key ja-old. A
    // name can't hold a comma, since commas separate the entries.
    QList<LanguageListModel> out;
    for (const QString &item : list.split(',', Qt::SkipEmptyParts)) {
        const QString name = item.section('=', 0, 0);
        const QString keys = item.section('=', 1);
        out.append(lang(name, keys.section('/', 0, 0), keys.section('/', 1)));
    }
    return out;
}
// Empty text stands for "nothing stored". The early return also keeps first() from being called on
// an empty list, which Qt does not allow.
std::optional<LanguageListModel> optLang(const QString &text) {
    if (text.isEmpty())
        return std::nullopt;
    return langs(text).first();
}
// No list position can be -1, so a missing index fits in the same int column as a found one.
int orNone(std::optional<int> index) {
    return index.value_or(-1);
}
} // namespace

// The live page's rules without widgets: the two row rules, the languages, the titles, the
// high-precision wire and the clock.
class TestLiveRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and before each row of a data table, so a
    // language or type stored by one case can't change the next.
    void init() { TestHelpers::resetUserDefaults(); }

    // In these rows startIndex ends up equal to the number of final results. Traced for "two
    // sentences": a partial opens row 0, its final replaces it and moves startIndex to 1, "b"
    // opens row 1, and the final "bb" replaces that and moves startIndex to 2.
    void ruleAReplacesTheOpenRowUntilFinal_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("startIndex");
        QTest::newRow("partials then final, one row") << "h|你|0;he|你好|0;hello|你好|1"
                                                      << "0:hello/你好" << 1;
        QTest::newRow("next partial opens row 1") << "a|甲|1;b|乙|0"
                                                  << "0:a/甲 1:b/乙" << 1;
        QTest::newRow("first result final") << "a|甲|1"
                                            << "0:a/甲" << 1;
        QTest::newRow("two sentences") << "a|甲|0;a|甲|1;b|乙|0;bb|乙乙|1"
                                       << "0:a/甲 1:bb/乙乙" << 2;
        // A result without source text still makes a row and still closes it under this rule.
        QTest::newRow("empty source with translation") << "|译|1"
                                                       << "0:/译" << 1;
    }
    void ruleAReplacesTheOpenRowUntilFinal() {
        QFETCH(QString, script);
        LiveSubtitleRows rows;
        for (const Result &r : results(script))
            rows.applyTranslationResult(r.source, r.target, r.isFinal);
        QTEST(shown(rows), "rows");
        QTEST(rows.startIndex, "startIndex");
        // After a final result the flag is true again, so the next result opens a new row; after a
        // partial it is false and the next result overwrites the open row. last() needs a script
        // with at least one result.
        QCOMPARE(rows.isFirstData, results(script).last().isFinal);
    }

    // Here startIndex is the index that the next text is written to. Partials leave it alone, so
    // two of them end at 0 with one row; a final that is accepted fills the row and then moves it
    // on, which is why "c" lands in row 1.
    void ruleBKeepsOneRowPerIndex_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("startIndex");
        QTest::newRow("partial replaced in place") << "a|甲|0;ab|甲乙|0"
                                                   << "0:ab/甲乙" << 0;
        QTest::newRow("final moves the index on") << "a|甲|0;ab|甲乙|1;c|丙|0"
                                                  << "0:ab/甲乙 1:c/丙" << 1;
        // A final reply dropped for an empty translation leaves the index: the next text
        // replaces the row shown under it.
        QTest::newRow("dropped final keeps index") << "a|甲|0;ab||1;x|叉|0"
                                                   << "0:x/叉" << 0;
    }
    void ruleBKeepsOneRowPerIndex() {
        QFETCH(QString, script);
        LiveSubtitleRows rows;
        // Each result passes through the wire reader before it reaches the rows, as a server reply
        // would. The dropped case therefore checks the two steps together: an empty translation
        // must neither overwrite the row nor advance the index, or "x" would end up in row 1.
        for (const Result &r : results(script)) {
            QJsonObject reply{{"text", r.source}, {"translated_text", r.target}};
            if (const auto t = HighPrecisionWire::readTextTranslation(reply))
                rows.applyTextTranslation(t->text, t->translated, r.isFinal);
        }
        QTEST(shown(rows), "rows");
        QTEST(rows.startIndex, "startIndex");
    }

    // Recognition and translation arrive separately for the same row. applyRecognized() replaces
    // the source text and keeps the translation already shown, so the row doesn't flicker to an
    // empty translation while the speaker goes on.
    void onDeviceRowShowsRecognisedTextBesideLastTranslation() {
        LiveSubtitleRows rows;
        rows.applyRecognized("hel");
        QCOMPARE(shown(rows), QString("0:hel/"));
        rows.applyTranslated("hello", "你好", false);
        rows.applyRecognized("hello wor");
        QCOMPARE(shown(rows), QString("0:hello wor/你好"));
        // The final translation closes row 0, so the next recognised text starts row 1 with an
        // empty translation instead of inheriting the old one.
        rows.applyTranslated("hello world", "你好世界", true);
        rows.applyRecognized("next");
        QCOMPARE(shown(rows), QString("0:hello world/你好世界 1:next/"));
    }

    // Both rows have the same source on purpose: the index alone must pick row 1, while the text
    // check refuses a polish whose source no longer matches the row at that index.
    void polishChangesOnlyTheMatchingRow() {
        LiveSubtitleRows rows;
        rows.applyTranslationResult("same", "一", true);
        rows.applyTranslationResult("same", "二", true);
        QVERIFY(!rows.applyPolish(1, "other", "x"));
        QVERIFY(rows.applyPolish(1, "same", "润色"));
        QCOMPARE(shown(rows), QString("0:same/一 1:same/润色"));
        // Reset has to restore all three together. With isFirstData true and startIndex 0, the
        // next session's first result opens row 0 again.
        rows.reset();
        QVERIFY(rows.dataArr.isEmpty() && rows.startIndex == 0 && rows.isFirstData);
    }

    void typesMapToKeysListsAndFallbacks_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("highPrecision");
        QTest::addColumn<int>("gjModel"); // -1: no stored switches
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("listType");
        QTest::addColumn<QString>("fallbacks");
        // Type 0 keeps list 8 even though gjModel is 2 here. The switches matter for type 2, where
        // the value 2 selects list 1.
        QTest::newRow("AI") << 0 << true << 2 << "leftTcAIModel rightTcAIModel" << 8
                            << "简体中文 英语（美国）";
        QTest::newRow("super") << 1 << true << -1 << "leftTcSModel rightTcSModel" << 4
                               << "英语（美国） 简体中文";
        // Missing switches and gjModel 1 both expect list 4, so a session that has not received
        // its switches behaves like one with the ordinary list.
        QTest::newRow("high, no switches")
            << 2 << true << -1 << "leftTcHModel rightTcHModel" << 4 << "英语 中文";
        QTest::newRow("high, gjModel 2")
            << 2 << true << 2 << "leftTcHModel rightTcHModel" << 1 << "英语 中文";
        QTest::newRow("high, gjModel 1")
            << 2 << true << 1 << "leftTcHModel rightTcHModel" << 4 << "英语 中文";
        // Turning high precision off changes the storage keys of type 2, so the on-device choice
        // of languages is kept apart from the high-precision one; list type and fallback names
        // stay the same.
        QTest::newRow("on device") << 2 << false << -1 << "leftTcAppleModel rightTcAppleModel" << 4
                                   << "英语 中文";
    }
    void typesMapToKeysListsAndFallbacks() {
        QFETCH(int, type);
        QFETCH(bool, highPrecision);
        QFETCH(int, gjModel);
        std::optional<SystemSysSwitchModel> switches;
        if (gjModel >= 0)
            switches = SystemSysSwitchModel{gjModel, 0, 0, 0};
        QTEST(LiveLanguageRules::sourceKey(type, highPrecision) + ' ' +
                  LiveLanguageRules::targetKey(type, highPrecision),
              "keys");
        QTEST(LiveLanguageRules::listType(type, switches), "listType");
        QTEST(LiveLanguageRules::fallbackSourceName(type) + ' ' + LiveLanguageRules::fallbackTargetName(type),
              "fallbacks");
    }

    // A value outside the range falls back to 0 rather than to the nearest valid type, so 5 does
    // not become 2.
    void storedTypeOutsideTheRangeReadsAsZero_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("type");
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("5") << 5 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void storedTypeOutsideTheRangeReadsAsZero() {
        QFETCH(int, stored);
        // The raw number is written straight to the store, so the check has to happen when the
        // value is read.
        Defaults::set(DefaultsKeys::tcTranslationType(), stored);
        QTEST(DefaultsKeys::tcTranslationTypeValue(), "type");
    }

    // Order of choice: a stored language is looked up by its keys, then by its name; with nothing
    // stored, the fallback name is looked up; after that a default applies. The list has 英语（美国） at
    // 0, 简体中文 at 1 and 日语 at 2. Stored "x=ja-JP/ja" gives 2 through its keys although the name is
    // unknown, and "日语=ja/ja-old" gives 2 through its name although the keys differ.
    void selectionPicksStoredThenFallbackThenDefault_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<bool>("onDevice");
        QTest::addColumn<bool>("isSource");
        QTest::addColumn<int>("index");
        const QString list = "英语（美国）=en-US/en,简体中文=zh-CN/zh-Hans,日语=ja-JP/ja";
        QTest::newRow("fallback name") << list << ""
                                       << "简体中文" << false << true << 1;
        QTest::newRow("fallback missing: first") << list << ""
                                                 << "德语" << false << true << 0;
        QTest::newRow("stored keys") << list << "x=ja-JP/ja"
                                     << "简体中文" << false << true << 2;
        QTest::newRow("stored name when keys changed") << list << "日语=ja/ja-old"
                                                       << "简体中文" << false << true << 2;
        // A stored language that has left the list goes to the first entry, 0, and not to the
        // fallback at 1: the fallback name counts when nothing was stored.
        QTest::newRow("stored gone: fallback unused") << list << "法语=fr/fr"
                                                      << "简体中文" << false << true << 0;
        // The fallback 无 is not in the list, so the on-device default decides: English for a
        // source, Chinese for a target. Without that step the result would be 0, the first entry.
        QTest::newRow("on device source en") << "中文=zh-CN/zh,英语=en-GB/en"
                                             << ""
                                             << "无" << true << true << 1;
        QTest::newRow("on device target zh-") << "英语=en-US/en,中文=zh-TW/zh-Hant"
                                              << ""
                                              << "无" << true << false << 1;
        // The original key "x" gives no hint of Chinese here, and the translation key is in upper
        // case, so the default must be found without relying on either the original key or
        // lower-case spelling.
        QTest::newRow("on device target ZH") << "英语=en-US/en,中文=x/ZH"
                                             << ""
                                             << "无" << true << false << 1;
        // Nothing can be selected from an empty list, so callers must handle a missing index and
        // not assume 0.
        QTest::newRow("empty list") << ""
                                    << ""
                                    << "简体中文" << false << true << -1;
    }
    void selectionPicksStoredThenFallbackThenDefault() {
        QFETCH(QString, list);
        QFETCH(QString, stored);
        QFETCH(QString, fallback);
        QFETCH(bool, onDevice);
        QFETCH(bool, isSource);
        QTEST(orNone(LiveLanguageRules::selectionIndex(optLang(stored), fallback, langs(list), onDevice,
                                                       isSource)),
              "index");
    }

    void onDeviceListDefaults() {
        // Both English entries share a name and the translation key "en", so the original key has
        // to separate them: en-US at 2 wins over en-GB at 1. A stored language comes before this
        // preference, and a list without English gives its first entry.
        const auto sources = langs("德语=de-DE/de,英语=en-GB/en,英语=en-US/en");
        QCOMPARE(orNone(LiveLanguageRules::appleDefaultSourceIndex(sources, std::nullopt)), 2);
        QCOMPARE(orNone(LiveLanguageRules::appleDefaultSourceIndex(sources, optLang("x=de-DE/de"))), 0);
        QCOMPARE(orNone(LiveLanguageRules::appleDefaultSourceIndex(langs("德语=de-DE/de"), std::nullopt)), 0);
        const auto targets = langs("日语=ja/ja,中文=zh-Hans/zh-Hans");
        QCOMPARE(orNone(LiveLanguageRules::appleDefaultTargetIndex(targets, std::nullopt)), 1);
        QCOMPARE(orNone(LiveLanguageRules::appleDefaultTargetIndex({}, std::nullopt)), -1);
        const LanguageListModel converted =
            LiveLanguageRules::fromApple(AppleTranslationLanguage{"en-US", "en", "英语"});
        QVERIFY(converted.firstLetters.isEmpty());
        // Joining the three fields in a fixed order also catches swapped keys, which would read
        // "英语enen-US".
        QCOMPARE(converted.name + converted.originalKey + converted.translationKey, QString("英语en-USen"));
    }

    // The first index is where the current target stands in the source list, the second where the
    // current source stands in the target list. Swapping 简体中文 with 英语（美国）: English is at 1 in the
    // sources and Chinese at 2 in the targets. If one lookup fails there is no swap at all, so
    // both numbers are -1 and neither side moves alone.
    void swapNeedsBothLanguagesInTheOtherList_data() {
        QTest::addColumn<QString>("sources");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<int>("i");
        QTest::addColumn<int>("j");
        const QString zh = "简体中文=zh-CN/zh-Hans";
        const QString en = "英语（美国）=en-US/en";
        QTest::newRow("both present") << zh + "," + en << "日语=ja/ja," + en + "," + zh << 1 << 2;
        QTest::newRow("target list lacks the source") << zh + "," + en << en << -1 << -1;
    }
    void swapNeedsBothLanguagesInTheOtherList() {
        QFETCH(QString, sources);
        QFETCH(QString, targets);
        const auto swap = LiveLanguageRules::swapIndexes(langs(sources), langs(targets),
                                                         langs("简体中文=zh-CN/zh-Hans").first(),
                                                         langs("英语（美国）=en-US/en").first());
        QTEST(swap ? swap->first : -1, "i");
        QTEST(swap ? swap->second : -1, "j");
    }

    void highPrecisionPairIsStoredOrEnglishToChinese() {
        auto pair = LiveLanguageRules::highPrecisionPair();
        QCOMPARE(pair.first.toJson(), (QJsonObject{{"firstLetters", "Y"},
                                                   {"name", "英语"},
                                                   {"originalKey", "en-US"},
                                                   {"translationKey", "en"}}));
        QCOMPARE(pair.second.originalKey + pair.second.translationKey + pair.second.firstLetters,
                 QString("zh-CNzhZ"));
        // Only the left side is stored, under the key that sourceKey() gives for type 2 with high
        // precision. The right side must keep its Chinese default, which shows that each side
        // falls back on its own.
        LiveLanguageRules::store("leftTcHModel", lang("日语", "ja-JP", "ja"));
        pair = LiveLanguageRules::highPrecisionPair();
        QCOMPARE(pair.first.name + pair.second.name, QString("日语中文"));
    }

    void titlesPerSourceAndType_data() {
        QTest::addColumn<bool>("mic");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::newRow("system AI") << false << 0 << "同声传译(系统)(AI同传PRO)";
        QTest::newRow("system super") << false << 1 << "同声传译(系统)(超精)";
        QTest::newRow("mic high") << true << 2 << "同声传译(麦克风)(高精)";
        QTest::newRow("mic AI") << true << 0 << "同声传译(麦克风)(AI同传PRO)";
    }
    void titlesPerSourceAndType() {
        QFETCH(bool, mic);
        QFETCH(int, type);
        QTEST(LiveSessionRules::title(mic, type), "title");
    }

    // Types 0 and 1 go to the cloud engine even when a flag for another engine is set. Type 2 runs
    // on the device if high precision is off and a device engine exists; in the other two
    // combinations it uses the high-precision engine.
    void engineChoice_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("highPrecision");
        QTest::addColumn<bool>("onDevice");
        QTest::addColumn<int>("engine");
        using E = LiveSessionRules::Engine;
        QTest::newRow("type 0") << 0 << false << true << int(E::cloud);
        QTest::newRow("type 1") << 1 << true << false << int(E::cloud);
        QTest::newRow("type 2 on device") << 2 << false << true << int(E::onDevice);
        QTest::newRow("type 2, no device engine") << 2 << false << false << int(E::highPrecision);
        QTest::newRow("type 2 high precision") << 2 << true << true << int(E::highPrecision);
    }
    void engineChoice() {
        QFETCH(int, type);
        QFETCH(bool, highPrecision);
        QFETCH(bool, onDevice);
        QTEST(int(LiveSessionRules::engineFor(type, highPrecision, onDevice)), "engine");
    }

    void savedSessionRecord() {
        // This is local time, so the expected timeStr is computed from start instead of written as
        // a number, which would hold in one time zone only. The formatted time text is local too
        // and can be fixed.
        const QDateTime start(QDate(2024, 6, 10), QTime(12, 0, 0));
        const VQHistoryListModel m =
            LiveSessionRules::savedSession("1718000000", "同声传译(系统)(高精)", start);
        QCOMPARE(m.timeStr, double(start.toSecsSinceEpoch()));
        QCOMPARE(m.time, QString("2024-06-10 12:00:00"));
        QVERIFY(m.fileName == "1718000000" && m.index == 0 && m.type == 0 && m.models.isEmpty());
        LiveSubtitleRows rows;
        rows.applyTranslationResult("a", "甲", true);
        // A snapshot takes over the current rows and the moment of saving, here five seconds
        // later, while the title from the start of the session is kept.
        const VQHistoryListModel saved = LiveSessionRules::savedSnapshot(m, rows.dataArr, start.addSecs(5));
        QCOMPARE(saved.time, QString("2024-06-10 12:00:05"));
        QCOMPARE(saved.models, rows.dataArr);
        QCOMPARE(saved.title, m.title);
    }

    void clockTexts_data() {
        // The column is qint64, and Qt Test aborts when a value of another type is streamed into
        // it; that is why the plain numbers below are wrapped in qint64().
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << qint64(1) << "00:00:01";
        QTest::newRow("59") << qint64(59) << "00:00:59";
        QTest::newRow("3599") << qint64(3599) << "00:59:59";
        QTest::newRow("3600") << qint64(3600) << "01:00:00";
        QTest::newRow("3661") << qint64(3661) << "01:01:01";
        // 7265 seconds are 2 × 3600 + 1 × 60 + 5.
        QTest::newRow("7265") << qint64(7265) << "02:01:05";
        // Hours don't wrap into days and may grow past two digits: 360000 / 3600 = 100.
        QTest::newRow("100 h") << qint64(360000) << "100:00:00";
    }
    void clockTexts() {
        QFETCH(qint64, seconds);
        QTEST(LiveSessionRules::clockText(seconds), "text");
    }

    // The first entry with target 1 chooses the endpoint through its local flag, so "1:0,1:1"
    // stays on the main one; without entries the main one is used too. In the path zh-Hans and
    // zh-CN are shortened to zh, while zh-Hant is kept whole.
    void textTranslationAddress_data() {
        QTest::addColumn<QString>("services"); // "target:local" entries
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        QTest::newRow("en to zh, first endpoint") << ""
                                                  << "en"
                                                  << "zh"
                                                  << "http://main/translation_en_zh";
        QTest::newRow("zh-Hans to en") << "1:0"
                                       << "zh-Hans"
                                       << "en"
                                       << "http://main/translation_zh_en";
        QTest::newRow("zh-CN kept short, local") << "0:1,1:1"
                                                 << "en"
                                                 << "zh-CN"
                                                 << "http://local/translation_en_zh";
        QTest::newRow("first target 1 decides") << "1:0,1:1"
                                                << "ja"
                                                << "zh-Hant"
                                                << "http://main/translation_ja_zh-Hant";
    }
    void textTranslationAddress() {
        QFETCH(QString, services);
        // One base ends in a slash and the other doesn't, yet both must give an address with
        // exactly one slash before "translation". The variables are set before the base is asked
        // for, and they stay set for the rest of the process.
        qputenv("VELQO_TRANSLATE_BASE", "http://main/");
        qputenv("VELQO_TRANSLATE_LOCAL_BASE", "http://local");
        QList<SecretListModel> list;
        for (const QString &s : services.split(',', Qt::SkipEmptyParts)) {
            SecretListModel m;
            m.target = s.section(':', 0, 0).toInt();
            m.local = s.section(':', 1).toInt();
            list.append(m);
        }
        QFETCH(QString, source);
        QFETCH(QString, target);
        const QString base = HighPrecisionWire::textTranslationBase(list);
        QTEST(HighPrecisionWire::textTranslationAddress(base, source, target), "address");
    }

    void unconfiguredEndpointGivesNoAddress() {
        // An environment variable outlives the test that set it, so the base has to be removed
        // here first. Without a base the result must be empty, not a bare path such as
        // "/translation_en_zh" that a caller might try to request.
        qunsetenv("VELQO_TRANSLATE_BASE");
        QVERIFY(
            HighPrecisionWire::textTranslationAddress(HighPrecisionWire::textTranslationBase({}), "en", "zh")
                .isEmpty());
    }

    // A whole run of spaces after a punctuation mark goes, for ASCII and full-width marks alike,
    // and at each place in the text: "a.  b. c, d" becomes "a.b.c,d". Spaces between words or
    // before a mark are kept.
    void trimMatchesRemovesSpacesAfterPunctuation_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sent");
        QTest::newRow("full-width comma, two spaces") << "你好，  世界"
                                                      << "你好，世界";
        QTest::newRow("every occurrence") << "a.  b. c, d"
                                          << "a.b.c,d";
        QTest::newRow("spaces before punctuation stay") << "a  ,b"
                                                        << "a  ,b";
        QTest::newRow("nothing to trim") << "hello world"
                                         << "hello world";
    }
    void trimMatchesRemovesSpacesAfterPunctuation() {
        QFETCH(QString, text);
        QTEST(HighPrecisionWire::cleanedText(text), "sent");
    }

    // "([" is not a valid regular expression. The empty optional lets a caller tell a broken
    // pattern from a valid one that matched nothing.
    void badPatternGivesNothing() { QCOMPARE(HighPrecisionWire::trimMatches("([", "a, b"), std::nullopt); }

    void wireReadsTokenFramesAndReplies() {
        // The key comes as JSON packed inside a string, so it is parsed a second time. A real
        // object in that place, a key that is not a string and text that is not JSON all give no
        // key.
        QCOMPARE(HighPrecisionWire::asrKey(QJsonValue(R"({"asr_key":"k-1"})")),
                 std::optional<QString>("k-1"));
        QCOMPARE(HighPrecisionWire::asrKey(QJsonValue(QJsonObject{{"asr_key", "k"}})), std::nullopt);
        QCOMPARE(HighPrecisionWire::asrKey(QJsonValue(R"({"asr_key":5})")), std::nullopt);
        QCOMPARE(HighPrecisionWire::asrKey(QJsonValue("not json")), std::nullopt);

        // An empty frame is no frame at all, unlike the unreadable one further down, which still
        // counts as a final result.
        QVERIFY(!HighPrecisionWire::readFrame(""));
        const auto partial = HighPrecisionWire::readFrame(R"({"text":"hel","type":1})");
        QVERIFY(partial && partial->text == "hel" && !partial->isFinal);
        const auto final = HighPrecisionWire::readFrame(R"({"text":"hello","type":0})");
        QVERIFY(final && final->isFinal);
        // A frame without a type is treated like type 0, that is, as final; type 1 marks a
        // partial.
        const auto noType = HighPrecisionWire::readFrame(R"({"text":"hello"})");
        QVERIFY(noType && noType->isFinal);
        const auto junk = HighPrecisionWire::readFrame("junk"); // sent on as an empty text
        QVERIFY(junk && junk->text.isEmpty() && junk->isFinal);

        // Numbers and booleans are accepted and turned into their text form, so 42 is read as
        // "42". A null translation or an absent text makes the whole reply unusable, so the rows
        // never get half of a pair.
        const auto reply =
            HighPrecisionWire::readTextTranslation(QJsonObject{{"text", 42}, {"translated_text", true}});
        QVERIFY(reply && reply->text == "42" && reply->translated == "true");
        QVERIFY(!HighPrecisionWire::readTextTranslation(
            QJsonObject{{"text", "a"}, {"translated_text", QJsonValue()}}));
        QVERIFY(!HighPrecisionWire::readTextTranslation(QJsonObject{{"translated_text", "甲"}}));
    }
};

// The .moc include has to come after the class: a class with Q_OBJECT declared in a .cpp file
// needs its generated meta-object code in the same translation unit.
VELQO_TEST(TestLiveRules)
#include "TestLiveRules.moc"
