/*
 * Checks how saved sessions are encoded, decoded and kept in the user defaults. Entries built by
 * entry go in through write, append or upsert and return through read or load, and
 * namesAndFirstLines reduces them to short strings so that order and content can be compared in
 * one line. The storage key depends on the signed-in user, which lets two users' lists live side
 * by side. Decoding is strict for each entry, but data that fails it is set aside under a separate
 * key at the next change of the list instead of being lost. Some tests write raw JSON to the
 * defaults to create such data.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include "core/UserBaseModel.h"
#include "history/SavedSessionList.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

// Without a source text the entry has no rows at all, not one empty row. The title and time text
// are the same for each entry, so only the arguments tell entries apart.
VQHistoryListModel entry(const QString &fileName, double timeStr, const QString &source = QString()) {
    VQHistoryListModel e;
    e.timeStr = timeStr;
    e.title = QStringLiteral("同声传译-系统声音");
    e.time = QStringLiteral("2024-06-10 12:00:00");
    e.fileName = fileName;
    if (!source.isEmpty()) {
        VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
        row.sourceText = source;
        e.models.append(row);
    }
    return e;
}

// Gives "b/second" for an entry b whose first row reads second, and "a/" for one without rows. Two
// entries with the same file name can thus be told apart by their text.
QStringList namesAndFirstLines(const QList<VQHistoryListModel> &list) {
    QStringList out;
    for (const auto &e : list)
        out << e.fileName + QLatin1Char('/') + (e.models.isEmpty() ? QString() : e.models.first().sourceText);
    return out;
}

// Reads the raw JSON under the current user's key, past SavedSessionList, to see what was really
// written.
QJsonValue stored() {
    return UserDefaults::standard().value(VQHistoryListModel::key().key());
}

} // namespace

class TestSavedSessionList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    void newRowEncoding() {
        const VQTranslationHistoryDetailsModel row = VQTranslationHistoryDetailsModel::makeDefault();
        const QJsonObject o = row.toJson();
        QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$")
                    .match(o["time"].toString())
                    .hasMatch());
        QCOMPARE(o["font"], QJsonValue(14));
        QCOMPARE(o["sourceColor"], QJsonValue("#f9f9f9"));
        QCOMPARE(o["resultColor"], QJsonValue("#f9f9f9"));
        QCOMPARE(o["isMine"], QJsonValue(true));
        QCOMPARE(o["isOne"], QJsonValue(true));
        QCOMPARE(o["commentList"], QJsonValue(QJsonArray()));
        QCOMPARE(o["timeStr"], QJsonValue(0));
        // An unset segId is left out rather than written as null or 0, so the 17 members counted
        // below do not include it.
        QVERIFY(!o.contains("segId"));
        QCOMPARE(o.size(), 17);

        VQTranslationHistoryDetailsModel seven = row;
        seven.segId = 7;
        QCOMPARE(seven.toJson()["segId"], QJsonValue(7));
        // Both forms must survive the round trip: a segId of 7 stays 7, and a missing one stays
        // unset instead of turning into 0.
        QCOMPARE(VQTranslationHistoryDetailsModel::fromJson(seven.toJson()), std::optional(seven));
        QCOMPARE(VQTranslationHistoryDetailsModel::fromJson(o), std::optional(row));
    }

    void strictDecoding_data() {
        QTest::addColumn<QString>("level"); // "entry", "row" or "comment"
        QTest::addColumn<QString>("member");
        // Undefined serves as the mark for removal because it is distinct from Null, which is a
        // value of its own and has a separate case below.
        QTest::addColumn<QJsonValue>("value"); // Undefined: member removed
        QTest::addColumn<bool>("decodes");

        QTest::newRow("complete") << "entry"
                                  << "" << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("entry without models") << "entry"
                                              << "models" << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("entry timeStr as text") << "entry"
                                               << "timeStr" << QJsonValue("1") << false;
        // A number is not enough for an integer member: 0.5 must be refused, not cut to 0.
        QTest::newRow("entry type fractional") << "entry"
                                               << "type" << QJsonValue(0.5) << false;
        QTest::newRow("row without imgage1") << "row"
                                             << "imgage1" << QJsonValue(QJsonValue::Undefined) << false;
        // JSON numbers do not pass as booleans, so 1 is no substitute for true.
        QTest::newRow("row isMine as number") << "row"
                                              << "isMine" << QJsonValue(1) << false;
        QTest::newRow("row segId missing") << "row"
                                           << "segId" << QJsonValue(QJsonValue::Undefined) << true;
        // Null counts as absent for this optional member, but a value of the wrong type, as in the
        // next case, still rejects the whole entry.
        QTest::newRow("row segId null") << "row"
                                        << "segId" << QJsonValue(QJsonValue::Null) << true;
        QTest::newRow("row segId text") << "row"
                                        << "segId" << QJsonValue("7") << false;
        QTest::newRow("comment without index") << "comment"
                                               << "index" << QJsonValue(QJsonValue::Undefined) << false;
        // Extra members do not make an entry unreadable, so data with additional fields still
        // loads.
        QTest::newRow("unknown member ignored") << "entry"
                                                << "extra" << QJsonValue("x") << true;
    }

    void strictDecoding() {
        QFETCH(QString, level);
        QFETCH(QString, member);
        QFETCH(QJsonValue, value);
        QFETCH(bool, decodes);

        // The entry has a row, a segId and a comment, so each level that a case may alter exists
        // and decodes before the change.
        VQHistoryListModel e = entry("1", 1, "text");
        e.models[0].segId = 3;
        e.models[0].commentList.append({"c", "t", 1});
        QJsonObject o = e.toJson();
        QJsonArray rows = o["models"].toArray();
        QJsonObject row = rows[0].toObject();
        QJsonArray comments = row["commentList"].toArray();
        QJsonObject comment = comments[0].toObject();
        // Refers to one of three local objects. They are copies taken out of their parents, so a
        // change here does not reach o until it is written back.
        QJsonObject &target = level == "entry" ? o : level == "row" ? row : comment;
        if (!member.isEmpty()) {
            if (value.isUndefined())
                target.remove(member);
            else
                target[member] = value;
        }
        // Written back from the inside out: comment into row, row into the array, array into the
        // entry. In another order an outer object would take up the old inner one.
        comments[0] = comment;
        row["commentList"] = comments;
        rows[0] = row;
        // Writing the rows back would restore the very member that the "entry without models" case
        // has just removed.
        if (level != "entry" || member != "models")
            o["models"] = rows;
        // A fault at any level fails the whole entry: a comment without its index is enough to get
        // no value.
        QCOMPARE(VQHistoryListModel::fromJson(o).has_value(), decodes);
    }

    void storedUnderTheSignedInUsersKey() {
        SavedSessionList::append(entry("signed-out", 1));
        // Signed out, the key is the bare "historys"; for user 123 it becomes "historys123".
        QVERIFY(UserDefaults::standard().contains("historys"));
        UserBaseModel p;
        p.userId = "123";
        UserBaseModel::store(p);
        QVERIFY(SavedSessionList::read().isEmpty());
        SavedSessionList::append(entry("mine", 2));
        QCOMPARE(UserDefaults::standard().value("historys123").toArray().size(), 1);
        // Storing no user signs out again, and the first list must reappear untouched by what user
        // 123 added.
        UserBaseModel::store(std::nullopt);
        QCOMPARE(namesAndFirstLines(SavedSessionList::read()), QStringList{"signed-out/"});
    }

    void upsertKeepsTheFirstPosition() {
        // The name b appears twice on purpose, to show which of two equal names upsert picks.
        SavedSessionList::write({entry("a", 1), entry("b", 2, "first"), entry("c", 3), entry("b", 4, "dup")});
        SavedSessionList::upsert(entry("b", 5, "second"));
        // Only the first b is replaced, in its place; the later duplicate keeps its text.
        QCOMPARE(namesAndFirstLines(SavedSessionList::read()), (QStringList{"a/", "b/second", "c/", "b/dup"}));
        SavedSessionList::upsert(entry("d", 6, "new"));
        // Unlike upsert, append does not look for an existing name, so the list now holds two
        // entries called a.
        SavedSessionList::append(entry("a", 7, "appended"));
        QCOMPARE(namesAndFirstLines(SavedSessionList::read()),
                 (QStringList{"a/", "b/second", "c/", "b/dup", "d/new", "a/appended"}));
    }

    void removeMatchesFileNameAndTime() {
        // 1.5, 1.25 and 2 are exact in binary, so the comparison of times cannot fail through
        // rounding.
        SavedSessionList::write({entry("a", 1.5), entry("a", 2), entry("a", 1.5, "second")});
        QVERIFY(!SavedSessionList::remove("a", 1.25));
        QVERIFY(!SavedSessionList::remove("b", 1.5));
        QCOMPARE(SavedSessionList::read().size(), 3);
        QVERIFY(SavedSessionList::remove("a", 1.5));
        // One call removes one entry: the second a at 1.5 also matches but stays, as does the a at
        // 2.
        QCOMPARE(namesAndFirstLines(SavedSessionList::read()), (QStringList{"a/", "a/second"}));
    }

    void oneBadEntryCostsNothingElse() {
        QJsonObject bad = entry("bad", 2).toJson();
        bad.remove("models");
        const QJsonArray list{entry("a", 1).toJson(), bad, entry("c", 3).toJson()};
        UserDefaults::standard().setValue("historys", list);

        const SavedSessionList::Contents c = SavedSessionList::load();
        QCOMPARE(namesAndFirstLines(c.entries), (QStringList{"a/", "c/"}));
        // load counts what it could not decode, while readable stays true because the stored value
        // is still a list.
        QCOMPARE(c.skipped, 1);
        QVERIFY(c.readable);
        QVERIFY(SavedSessionList::unreadable().isEmpty()); // reading changes nothing

        SavedSessionList::upsert(entry("d", 4));
        QCOMPARE(namesAndFirstLines(SavedSessionList::read()), (QStringList{"a/", "c/", "d/"}));
        // The first change writes back only the entries that decode, so the bad one has to be
        // moved to the unreadable key at that moment or it would be gone.
        QCOMPARE(SavedSessionList::unreadable(), QJsonArray{bad});
        SavedSessionList::upsert(entry("e", 5));
        QCOMPARE(SavedSessionList::unreadable(), QJsonArray{bad}); // kept once
    }

    void unreadableListIsKeptNotOverwritten() {
        // An object where an array is expected: here the list as a whole cannot be read, not just
        // one entry.
        const QJsonObject notAList{{"timeStr", 1}};
        UserDefaults::standard().setValue("historys", notAList);
        const SavedSessionList::Contents c = SavedSessionList::load();
        QVERIFY(!c.readable);
        QVERIFY(c.entries.isEmpty());
        SavedSessionList::append(entry("new", 1));
        // The whole former value is kept as one element before the new list, holding just the
        // appended entry, takes its place.
        QCOMPARE(SavedSessionList::unreadable(), QJsonArray{notAList});
        QCOMPARE(stored().toArray().size(), 1);
        QCOMPARE(SavedSessionList::unreadableKey(), QString("historys.unreadable"));
    }

    void sortsAreStableNewestFirst() {
        // Both 200 entries share a time, so their order in the result shows whether the sort is
        // stable.
        QList<VQHistoryListModel> list{entry("100", 100), entry("300", 300), entry("200a", 200),
                                       entry("200b", 200)};
        QCOMPARE(namesAndFirstLines(SavedSessionList::sortedByTimeStr(list)),
                 (QStringList{"300/", "200a/", "200b/", "100/"}));
        // The texts contradict timeStr: the entry at 100 gets the latest date and the one at 300
        // the earliest. The expected order can thus only come from the text.
        list[0].time = "2024-05-02 08:00:00";
        list[1].time = "2024-05-01 09:00:00";
        list[2].time = list[3].time = "2024-05-01 10:00:00";
        QCOMPARE(namesAndFirstLines(SavedSessionList::sortedByTimeText(list)),
                 (QStringList{"100/", "200a/", "200b/", "300/"}));
    }
};

VELQO_TEST(TestSavedSessionList)
#include "TestSavedSessionList.moc"
