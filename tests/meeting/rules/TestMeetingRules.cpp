/*
 * Checks what the meeting view models and their helpers compute and store, without creating a
 * window. Replies, stored choices and result steps are fed in directly, then the outcome is read
 * back from the view model, the user defaults or a temporary SQLite database. Most rules are
 * tables: a _data function fills the rows and the function of the same name runs once for each.
 * The user defaults are the shared state, cleared before each run, so a case that depends on a
 * stored value writes it before the call under test.
 */
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/Defaults.h"
#include "core/MeetingSettingsModel.h"
#include "history/GRDBDataManager.h"
#include "history/RecordingTool.h"
#include "meeting/MeetingClock.h"
#include "meeting/MeetingColors.h"
#include "meeting/MeetingSettingViewModel.h"
#include "meeting/MeetingSubtitleCell.h"
#include "meeting/MeetingViewModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

// Lets MeetingSide travel in a QVariant, which the data table below needs for its column of that
// type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(MeetingSide)

namespace {
using VM = MeetingViewModel;

LanguageListModel lang(const QString &name, const QString &original, const QString &translation) {
    // The first field is the same for each language built here, so cases differ only by name and
    // the two codes.
    return {QStringLiteral("X"), name, original, translation};
}

QStringList names(const QList<LanguageListModel> &list) {
    QStringList out;
    for (const LanguageListModel &l : list)
        out << l.name;
    return out;
}

// Builds the reply in the shape the view model parses, marked as successful. An empty list gives
// an empty result array and not a missing one. Callers that need a failure change the status
// afterwards.
FResult languageReply(const QList<LanguageListModel> &languages) {
    QJsonArray result;
    for (const LanguageListModel &l : languages)
        result.append(QJsonObject{{"firstLetters", l.firstLetters},
                                  {"name", l.name},
                                  {"originalKey", l.originalKey},
                                  {"translationKey", l.translationKey}});
    FResult r;
    r.status = FResponseStatus::success;
    r.reply = QJsonObject{{"isSucceed", true}, {"message", ""}, {"result", result}};
    return r;
}

MeetingSettingsModel storedSettings() {
    // Reads the defaults afresh on each call, so the checks see what was really written and not a
    // copy held by a view model.
    return Defaults::value(MeetingSettingsModel::key());
}
} // namespace

// The meeting window's rules without widgets: how results become lines per side, the speaker
// prefix, the language lists and choices, the settings' input rules and colours, the clock,
// and the history record written line by line into a real database.
class TestMeetingRules : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    // Each step is "side:kind:text" (m/o, p partial / f final); the lines of both sides after
    // them, and whether each side still has an open line.
    void mergeRulePerSide_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<bool>("minePreview");
        QTest::addColumn<bool>("otherPreview");
        // "A" opens a line, "AB" replaces its text and the final "ABC" replaces it once more and
        // closes it. One line is left and no preview is open.
        QTest::newRow("partials grow one line, final closes it")
            << QStringList{"m:p:A", "m:p:AB", "m:f:ABC"} << QStringList{"ABC"} << QStringList{} << false << false;
        QTest::newRow("after a final the next partial starts a line")
            << QStringList{"m:p:A", "m:f:AB", "m:p:D"} << QStringList{"AB", "D"} << QStringList{} << true << false;
        // The other side's "X" arrives between "A" and "AB", yet "AB" still replaces "A". The open
        // line is tracked per side and is not simply the newest one.
        QTest::newRow("sides keep their own open lines")
            << QStringList{"m:p:A", "o:p:X", "m:p:AB", "o:f:XY"} << QStringList{"AB"} << QStringList{"XY"} << true
            << false;
        QTest::newRow("a final without a partial is appended")
            << QStringList{"o:f:X", "o:f:Y"} << QStringList{} << QStringList{"X", "Y"} << false << false;
        // The final "X" belongs to the other side and must not close "A". If it did, the later
        // "AB" would be appended and my side would hold two lines.
        QTest::newRow("the other side's final leaves my open line")
            << QStringList{"m:p:A", "o:f:X", "m:f:AB"} << QStringList{"AB"} << QStringList{"X"} << false << false;
    }
    void mergeRulePerSide() {
        QFETCH(QStringList, steps);
        VM vm;
        for (const QString &step : steps) {
            // A step splits into exactly three parts, so the text itself must not contain a colon.
            const QStringList parts = step.split(':');
            const MeetingSide side = parts[0] == "m" ? MeetingSide::mine : MeetingSide::other;
            // No speaker name is stored in this test, so the source text gets no prefix and can be
            // compared with the step's text directly.
            vm.upsertItem(vm.makeSubtitleItem(side, parts[2], "t" + parts[2]), parts[1] == "f");
        }
        const auto texts = [](const QList<MeetingSubtitleItem> &items) {
            QStringList out;
            for (const MeetingSubtitleItem &i : items)
                out << i.sourceText;
            return out;
        };
        QTEST(texts(vm.mineItems), "mine");
        QTEST(texts(vm.otherItems), "other");
        QTEST(vm.hasMinePreview, "minePreview");
        QTEST(vm.hasOtherPreview, "otherPreview");
        for (const MeetingSubtitleItem &i : vm.mineItems)
            QCOMPARE(i.side, MeetingSide::mine);
        // The translation has to move along with its source when a line is replaced. A stale one
        // would still carry the text of an earlier partial.
        for (const MeetingSubtitleItem &i : vm.otherItems)
            QCOMPARE(i.resultText, "t" + i.sourceText);
    }

    void speakerPrefix_data() {
        QTest::addColumn<QString>("mineName");
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<MeetingSide>("side");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no name") << "" << "Ann" << MeetingSide::mine << "hello";
        // Trimming comes before the colon is added, so " Tom \n" becomes "Tom:hello". A name made
        // of blanks trims to nothing and adds no colon at all.
        QTest::newRow("name trimmed") << " Tom \n" << "" << MeetingSide::mine << "Tom:hello";
        QTest::newRow("blanks only") << "   " << "" << MeetingSide::mine << "hello";
        QTest::newRow("other side's name") << "Tom" << "Ann Lee" << MeetingSide::other << "Ann Lee:hello";
    }
    void speakerPrefix() {
        QFETCH(QString, mineName);
        QFETCH(QString, otherName);
        QFETCH(MeetingSide, side);
        MeetingSettingsModel settings;
        settings.mine.speakerName = mineName;
        settings.other.speakerName = otherName;
        // Stored before the view model exists, because the name is taken from the defaults and not
        // passed in.
        Defaults::set(MeetingSettingsModel::key(), settings);
        const MeetingSubtitleItem item = VM().makeSubtitleItem(side, "hello", "你好");
        QTEST(item.sourceText, "expected");
        QCOMPARE(item.resultText, QString("你好"));
        QCOMPARE(item.side, side);
    }

    // A failed or empty reply still offers the built-in defaults and restores the choices.
    void defaultsAfterFailedLanguageReply_data() {
        QTest::addColumn<int>("status");
        QTest::newRow("failure") << int(FResponseStatus::failure);
        QTest::newRow("unusual") << int(FResponseStatus::unusual);
        QTest::newRow("empty list") << int(FResponseStatus::success);
    }
    void defaultsAfterFailedLanguageReply() {
        QFETCH(int, status);
        // The list is empty in all three rows and only the status varies. The last row is
        // therefore a successful reply that offers nothing, which must end in the same result as a
        // failure.
        FResult reply = languageReply({});
        reply.status = FResponseStatus(status);
        VM vm;
        int fired = 0;
        vm.onLanguagesChanged = [&] { ++fired; };
        // Type 1 fills the left list and type 2 the right one. The change callback must fire for
        // each of them even when the request failed, or the pop-ups would stay empty.
        vm.handleLanguageReply(reply, 1);
        vm.handleLanguageReply(reply, 2);
        QCOMPARE(fired, 2);
        QCOMPARE(names(vm.leftLanguages), (QStringList{"中文（普通话，简体）", "英语（美国）"}));
        QCOMPARE(names(vm.rightLanguages), (QStringList{"英语", "简体中文"}));
        // With no earlier choice stored, handling the replies also writes the built-in default
        // under each of the four keys.
        QCOMPARE(VM::storedLanguage(VM::kMineSourceKey)->name, QString("中文（普通话，简体）"));
        QCOMPARE(VM::storedLanguage(VM::kMineTargetKey)->name, QString("英语"));
        QCOMPARE(VM::storedLanguage(VM::kOtherSourceKey)->name, QString("英语（美国）"));
        QCOMPARE(VM::storedLanguage(VM::kOtherTargetKey)->name, QString("简体中文"));
    }

    void storedChoiceStaysOfferedAndChosen() {
        const LanguageListModel japanese = lang("日语", "ja-JP", "ja");
        // Stored before the reply arrives, as a choice from an earlier session would be. The reply
        // does not contain this language.
        VM::storeLanguage(VM::kOtherSourceKey, japanese);
        VM vm;
        // The backend offers the default's codes under another name: both are offered.
        vm.handleLanguageReply(languageReply({lang("汉语", "zh-CN", "zh-Hans"), lang("法语", "fr-FR", "fr")}), 1);
        // The order is the backend's entries first, then the built-in defaults, then the stored
        // choice. Entries with equal codes but different names are kept apart, so Chinese appears
        // twice.
        QCOMPARE(names(vm.leftLanguages),
                 (QStringList{"汉语", "法语", "中文（普通话，简体）", "英语（美国）", "日语"}));
        QVERIFY(VM::isExactlyEqual(*VM::storedLanguage(VM::kOtherSourceKey), japanese));
        QCOMPARE(VM::storedLanguage(VM::kMineSourceKey)->name, QString("中文（普通话，简体）"));
    }

    void selectStoresOnlyIndicesInTheList() {
        VM vm;
        vm.handleLanguageReply(languageReply({lang("法语", "fr-FR", "fr")}), 2);
        const LanguageListModel before = *VM::storedLanguage(VM::kMineTargetKey);
        // -1 and the list's size are the nearest indices outside either end. Both must be ignored
        // without touching the stored choice.
        vm.selectMineTargetLanguage(-1);
        vm.selectMineTargetLanguage(int(vm.rightLanguages.size()));
        QVERIFY(VM::isExactlyEqual(*VM::storedLanguage(VM::kMineTargetKey), before));
        // Index 0 is the backend's own entry, as the defaults come after it. Storing it for one
        // target must leave the other side's target alone.
        vm.selectOtherTargetLanguage(0);
        QCOMPARE(VM::storedLanguage(VM::kOtherTargetKey)->name, QString("法语"));
        QCOMPARE(VM::storedLanguage(VM::kMineTargetKey)->name, before.name);
    }

    // Swapping finds a language in the opposite list by its codes when its name differs there.
    void swapFallsBackToCodes() {
        VM vm;
        vm.handleLanguageReply(languageReply({lang("日语", "ja-JP", "ja"), lang("English", "en-US", "en")}), 1);
        vm.handleLanguageReply(languageReply({lang("中文", "zh-CN", "zh-Hans"), lang("日语", "ja-JP", "ja")}), 2);
        // Both choices carry the built-in names, while the replies offer the same codes as
        // "English" and "中文". The names find nothing suitable across the lists, so the match has
        // to come from the codes, and the stored names afterwards are those of the opposite lists.
        VM::storeLanguage(VM::kMineSourceKey, VM::builtInDefault(VM::kMineSourceKey));
        VM::storeLanguage(VM::kMineTargetKey, VM::builtInDefault(VM::kMineTargetKey));
        // Kept to show that swapping my pair does not reach into the other side's pair.
        const LanguageListModel otherSource = *VM::storedLanguage(VM::kOtherSourceKey);
        vm.swapMineLanguages();
        QCOMPARE(VM::storedLanguage(VM::kMineSourceKey)->name, QString("English"));
        QCOMPARE(VM::storedLanguage(VM::kMineTargetKey)->name, QString("中文"));
        QVERIFY(VM::isExactlyEqual(*VM::storedLanguage(VM::kOtherSourceKey), otherSource));
        // A language missing from the opposite list changes nothing.
        VM::storeLanguage(VM::kOtherSourceKey, lang("德语", "de-DE", "de"));
        const LanguageListModel otherTarget = *VM::storedLanguage(VM::kOtherTargetKey);
        vm.swapOtherLanguages();
        QCOMPARE(VM::storedLanguage(VM::kOtherSourceKey)->name, QString("德语"));
        QVERIFY(VM::isExactlyEqual(*VM::storedLanguage(VM::kOtherTargetKey), otherTarget));
    }

    void fontSizeTextParse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored"); // 0: ignored
        // Valid numbers are limited to the range 10 to 48, so 9 and 49 are the nearest values that
        // get changed.
        QTest::newRow("9 is raised") << "9" << 10;
        QTest::newRow("49 is lowered") << "49" << 48;
        QTest::newRow("blanks around") << "  20 \n" << 20;
        QTest::newRow("plus sign") << "+20" << 20;
        QTest::newRow("negative") << "-5" << 10;
        // This is the largest signed 64-bit number. It still parses and is then lowered to 48,
        // whereas a number too large to parse is ignored like any other invalid text.
        QTest::newRow("huge but 64-bit") << "9223372036854775807" << 48;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("decimal") << "3.5" << 0;
        QTest::newRow("inner blank") << "1 2" << 0;
        QTest::newRow("sign only") << "+" << 0;
        // The whole text must be a number. A parser that stops at the first letter would accept
        // this as 20.
        QTest::newRow("digits then letters") << "20px" << 0;
        QTest::newRow("beyond 64 bits") << "99999999999999999999" << 0;
        QTest::newRow("full-width digits") << "２０" << 0;
    }
    void fontSizeTextParse() {
        QFETCH(QString, text);
        QFETCH(int, stored);
        MeetingSettingViewModel vm;
        int fired = 0;
        vm.onSettingsChanged = [&](const MeetingSettingsModel &) { ++fired; };
        vm.updateFontSize(text, MeetingSide::other);
        QCOMPARE(fired, stored ? 1 : 0);
        // The defaults were cleared before this row, so a missing key proves that ignored input
        // writes nothing, not even an unchanged model.
        QCOMPARE(UserDefaults::standard().contains("meetingSettings"), stored != 0);
        if (stored) {
            QCOMPARE(storedSettings().other.fontSize, stored);
            // The edit was made for the other side, so my side and the layout must still hold
            // their defaults.
            QCOMPARE(storedSettings().mine, MeetingPartySettings());
            QCOMPARE(storedSettings().layout, MeetingSubtitleLayout::horizontal);
        }
    }

    void editsChangeOneFieldOfWhatIsStored() {
        // The seeded values differ from the defaults in fields the edits below do not touch. An
        // edit that started from a default model instead of the stored one would lose them and
        // fail the comparison.
        MeetingSettingsModel seeded;
        seeded.layout = MeetingSubtitleLayout::vertical;
        seeded.backgroundColor = "#E8E8E8";
        seeded.mine.speakerName = "Me";
        Defaults::set(MeetingSettingsModel::key(), seeded);
        MeetingSettingViewModel vm;
        vm.updateSpeakerName("  Ann Lee  ", MeetingSide::other);
        vm.updateDisplayMode(MeetingSubtitleDisplayMode::sourceOnly, MeetingSide::other);
        vm.updateTranslationTextColor("#6CBAF6", MeetingSide::mine);
        // Starts from the seeded model and changes three fields, so comparing whole models also
        // catches a change to any other field.
        MeetingSettingsModel expected = seeded;
        expected.other.speakerName = "Ann Lee";
        expected.other.displayMode = MeetingSubtitleDisplayMode::sourceOnly;
        expected.mine.translationTextColor = "#6CBAF6";
        QCOMPARE(storedSettings(), expected);
        // A name of blanks is stored as empty, which clears the seeded "Me" and does not count as
        // invalid input.
        vm.updateSpeakerName(" \t ", MeetingSide::mine);
        QCOMPARE(storedSettings().mine.speakerName, QString());
    }

    void colourMigrationOnLoad_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("rewritten");
        // The old dark value is recognised in either letter case and replaced with the current
        // one. Other values pass through exactly as stored, and the current dark keeps its
        // lower-case spelling.
        QTest::newRow("old dark, lower case") << "#4a4a4a" << "#1D1E1F" << true;
        QTest::newRow("old dark") << "#4A4A4A" << "#1D1E1F" << true;
        QTest::newRow("one digit off") << "#4A4A4B" << "#4A4A4B" << false;
        QTest::newRow("current dark, lower case") << "#1d1e1f" << "#1d1e1f" << false;
    }
    void colourMigrationOnLoad() {
        QFETCH(QString, stored);
        MeetingSettingsModel seeded;
        seeded.backgroundColor = stored;
        // A second field that is not the default shows that the migration rewrites the colour
        // alone.
        seeded.other.fontSize = 30;
        Defaults::set(MeetingSettingsModel::key(), seeded);
        int fired = 0;
        MeetingSettingViewModel vm;
        vm.onSettingsChanged = [&](const MeetingSettingsModel &) { ++fired; };
        const MeetingSettingsModel loaded = vm.loadSettings();
        QTEST(loaded.backgroundColor, "loaded");
        QCOMPARE(loaded.other.fontSize, 30);
        // Whatever loading returns must also be what is stored afterwards, so a migrated colour is
        // written back and need not be converted again.
        QCOMPARE(storedSettings().backgroundColor, loaded.backgroundColor);
        // Loading may write, but it is not an edit, so listeners hear nothing.
        QCOMPARE(fired, 0);
        QCOMPARE(VM::loadMeetingSettings(), loaded);
    }

    void nothingStoredLoadsDefaultsWithoutWriting() {
        // The key exists but holds a string instead of a model. Loading must fall back to the
        // defaults and leave the unreadable value as it was.
        UserDefaults::standard().setValue("meetingSettings", QJsonValue("not a model"));
        const MeetingSettingsModel loaded = MeetingSettingViewModel().loadSettings();
        QCOMPARE(loaded, MeetingSettingsModel::defaultModel());
        QCOMPARE(UserDefaults::standard().value("meetingSettings"), QJsonValue("not a model"));
    }

    void backgroundRule_data() {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("window");
        QTest::addColumn<QColor>("views");
        // Dark backgrounds are drawn at 70 percent opacity by the window, while the views on top
        // stay transparent. If the views painted the tint as well, the two layers would add up and
        // look darker.
        QColor dark(0x1D, 0x1E, 0x1F);
        dark.setAlphaF(0.7);
        QColor old(0x4A, 0x4A, 0x4A);
        old.setAlphaF(0.7);
        QTest::newRow("dark default, lower case") << "#1d1e1f" << dark << QColor(Qt::transparent);
        QTest::newRow("old dark") << "#4A4A4A" << old << QColor(Qt::transparent);
        QTest::newRow("white is opaque") << "#FFFFFF" << QColor(Qt::white) << QColor(Qt::white);
        QTest::newRow("light grey") << "#E8E8E8" << QColor(0xE8, 0xE8, 0xE8) << QColor(0xE8, 0xE8, 0xE8);
        // Text that is no usable hex colour falls back to the translucent dark for the window and
        // for the views too, unlike a valid dark value, which leaves the views transparent.
        QTest::newRow("not a colour") << "blue" << dark << dark;
        QTest::newRow("garbage") << "#12" << dark << dark;
    }
    void backgroundRule() {
        QFETCH(QString, hex);
        QFETCH(QColor, window);
        QFETCH(QColor, views);
        // Compared as 8 bits per channel, so differences in how QColor holds the same colour
        // internally do not matter.
        QCOMPARE(MeetingColors::windowColor(hex).rgba(), window.rgba());
        QCOMPARE(MeetingColors::viewColor(hex).rgba(), views.rgba());
    }

    void clockTexts_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "00:00:00s";
        QTest::newRow("first tick") << qint64(1) << "00:00:01s";
        QTest::newRow("minute") << qint64(61) << "00:01:01s";
        QTest::newRow("hour") << qint64(3600) << "01:00:00s";
        // 3725 = 1 * 3600 + 2 * 60 + 5, which gives "01:02:05s".
        QTest::newRow("3725") << qint64(3725) << "01:02:05s";
        // Hours are not wrapped at 24 and two digits are only the minimum width: 360059 seconds
        // show as 100 hours, 0 minutes and 59 seconds.
        QTest::newRow("over a day") << qint64(100 * 3600 + 59) << "100:00:59s";
    }
    void clockTexts() {
        QFETCH(qint64, seconds);
        QTEST(MeetingClock::text(seconds), "text");
        QVERIFY(MeetingClock::kTimerName != QLatin1String("GCDTimer_timeCut"));
    }

    void recordFileName_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("name");
        // A whole second keeps its ".0", so the name always has a fractional part in these rows.
        QTest::newRow("whole second") << 1718000000.0 << "1718000000.0";
        QTest::newRow("quarter") << 1718000000.25 << "1718000000.25";
        // Doubles of this size are about 0.00000024 apart, so six decimals still survive the way
        // into text and back.
        QTest::newRow("microseconds") << 1734567890.123456 << "1734567890.123456";
    }
    void recordFileName() {
        QFETCH(double, seconds);
        QFETCH(QString, name);
        QCOMPARE(RecordingTool::recordingNameWithFraction(seconds), name);
        // Parsing the name must return exactly the same double, so no digit that matters may be
        // rounded away.
        QCOMPARE(RecordingTool::recordingNameWithFraction(seconds).toDouble(), seconds);
    }

    // The history record of a meeting and its lines, one per final result, in a real database.
    void historyRecordWrittenLineByLine() {
        // The database file lies in the temporary directory, which is deleted together with the
        // test object.
        GRDBDataManager db(dir.filePath("history.sqlite"));
        VM::storeLanguage(VM::kMineSourceKey, VM::builtInDefault(VM::kMineSourceKey));
        VM::storeLanguage(VM::kMineTargetKey, VM::builtInDefault(VM::kMineTargetKey));
        MeetingSettingsModel settings;
        settings.other.speakerName = "Ann";
        Defaults::set(MeetingSettingsModel::key(), settings);

        VM vm;
        vm.setDataManager(&db);
        int changes = 0;
        vm.onItemsChanged = [&] { ++changes; };
        // Leaves an open line from before the meeting, so that beginMeeting has something to
        // clear. Together the two calls may fire the change callback just once.
        vm.upsertItem(vm.makeSubtitleItem(MeetingSide::mine, "old", ""), false);
        vm.beginMeeting("1734567890.5");
        QCOMPARE(changes, 1);
        QVERIFY(vm.mineItems.isEmpty() && !vm.hasMinePreview);
        // A positive id means that the insert succeeded. The lines saved below are attached to
        // this record.
        QVERIFY(vm.historyId > 0);

        const QList<HistoryRecord> histories = db.fetchAllHistories();
        QCOMPARE(histories.size(), 1);
        const HistoryRecord &h = histories.first();
        QCOMPARE(h.title, QString("会议翻译"));
        QCOMPARE(h.fileName, QString("1734567890.5"));
        QCOMPARE(h.billType, std::optional<qint64>(22));
        QCOMPARE(h.type, qint64(22));
        // The record takes its language pair from my side's choices, the two stored at the start
        // of this test.
        QCOMPARE(h.sourceLanguage, std::optional<QString>("中文（普通话，简体）"));
        QCOMPARE(h.resultLanguage, std::optional<QString>("英语"));
        QVERIFY(!h.historyFileName && !h.fileId);
        // Checks the format of the time and not its value, which depends on when the test runs.
        QCOMPARE(QDateTime::fromString(h.time, "yyyy-MM-dd HH:mm:ss").isValid(), true);

        const MeetingSubtitleItem mine = vm.makeSubtitleItem(MeetingSide::mine, "hello", "你好");
        const MeetingSubtitleItem other = vm.makeSubtitleItem(MeetingSide::other, "谢谢", "thanks");
        vm.saveFinalLine(mine);
        vm.saveFinalLine(other);
        // The stream ids count the saved lines from 0 across both sides, so they give the order of
        // speaking. The speaker prefix is part of the stored source text, because it was added
        // when the item was made.
        const QList<TranslationDetailRecord> lines = db.fetchDetailsByTime(vm.historyId);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].sourceText, QString("hello"));
        QCOMPARE(lines[0].streamID, qint64(0));
        QCOMPARE(lines[1].sourceText, QString("Ann:谢谢"));
        QCOMPARE(lines[1].resultText, QString("thanks"));
        QCOMPARE(lines[1].streamID, qint64(1));
        QCOMPARE(lines[1].sourceColor, QString("#f9f9f9"));
        QCOMPARE(lines[1].resultColor, QString("#f9f9f9"));

        // Without a record (a failed insert) no line is written.
        vm.historyId = 0;
        vm.saveFinalLine(mine);
        QCOMPARE(db.fetchDetailsByTime(lines[0].historyId).size(), 2);
    }

    // Row heights of the subtitle list: never below 34, texts measured at least 200 wide.
    void rowHeights_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("extra"); // height = max(34, h(parts) + extra)
        QTest::addColumn<bool>("countSource");
        QTest::addColumn<bool>("countResult");
        // Two texts add 26 to their measured heights and a lone source adds 22. An empty
        // translation also counts as absent in bilingual mode, so that row uses 22 as well.
        QTest::newRow("bilingual") << int(MeetingSubtitleDisplayMode::bilingual) << "译文" << 26 << true << true;
        QTest::newRow("bilingual, no translation") << int(MeetingSubtitleDisplayMode::bilingual) << "" << 22 << true << false;
        QTest::newRow("source only") << int(MeetingSubtitleDisplayMode::sourceOnly) << "译文" << 22 << true << false;
        QTest::newRow("translation only") << int(MeetingSubtitleDisplayMode::translationOnly) << "译文" << 26 << false << true;
        // Nothing is left to draw, so the sum is 0 and the minimum of 34 decides the height.
        QTest::newRow("translation only, empty") << int(MeetingSubtitleDisplayMode::translationOnly) << "" << 0 << false << false;
    }
    void rowHeights() {
        QFETCH(int, mode);
        QFETCH(QString, result);
        QFETCH(int, extra);
        QFETCH(bool, countSource);
        QFETCH(bool, countResult);
        MeetingPartySettings settings;
        settings.fontSize = 20;
        settings.displayMode = MeetingSubtitleDisplayMode(mode);
        // Long enough to wrap at a width of 200, so measuring at the wrong width would change the
        // height.
        const QString source = QString("一句很长的原文，").repeated(12);
        const MeetingSubtitleItem item{MeetingSide::mine, source, result};
        // Taken from a real cell, so the expected heights use the same font as the row height
        // under test.
        const QFont font = MeetingSubtitleCell(settings).font();
        // A narrow table measures at 200.
        const int h = (countSource ? MeetingSubtitleCell::textHeight(source, font, 200) : 0) +
                      (countResult ? MeetingSubtitleCell::textHeight(result, font, 200) : 0);
        // The table is 150 wide but texts are measured at 200. If they measured 100 together in
        // bilingual mode, the row would be max(34, 100 + 26) = 126.
        QCOMPARE(MeetingSubtitleCell::rowHeight(item, settings, 150), std::max(34, h + extra));
        QVERIFY(MeetingSubtitleCell::rowHeight(item, settings, 150) >= 34);
        // Confirms that the text really wraps: the narrower width must need more height than 600.
        // Without that, the expected value above would not depend on the width at all.
        if (countSource)
            QVERIFY(MeetingSubtitleCell::textHeight(source, font, 200) > MeetingSubtitleCell::textHeight(source, font, 600));
    }
};

// As this class is also defined in a source file, its moc output is included at the very end,
// after the full definition.
VELQO_TEST(TestMeetingRules)
#include "TestMeetingRules.moc"
