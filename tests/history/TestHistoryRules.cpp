/*
 * Checks the rules behind the history without any widgets: playback time text, export bytes and
 * file writing, and how sessions from the saved list and the database are merged and deleted.
 * Small builders make sessions and records that differ only in the fields a rule depends on. The
 * merge and delete tests fill the saved list and a database of their own, then call
 * HistorySessions and compare what it returns with what remains in both stores.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "history/FormatPlaybackTime.h"
#include "history/HistorySessions.h"
#include "history/SavedSessionList.h"
#include "history/SessionExport.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

namespace {

VQTranslationHistoryDetailsModel row(const QString &time, const QString &source, const QString &result) {
    VQTranslationHistoryDetailsModel r = VQTranslationHistoryDetailsModel::makeDefault();
    r.time = time;
    r.sourceText = source;
    r.resultText = result;
    return r;
}

// Has no lines until a test adds them. The file name and timeStr together identify a session when
// it is removed.
VQHistoryListModel savedAt(const QString &fileName, double timeStr) {
    VQHistoryListModel e;
    e.fileName = fileName;
    e.timeStr = timeStr;
    e.title = QStringLiteral("同声传译");
    return e;
}

// Type 22 gets the meeting title and any other type the interview title; the tests use 19 for
// interviews. The fixed index 3 is read back after loading.
HistoryRecord record(const QString &fileName, double timeStr, qint64 type) {
    HistoryRecord r;
    r.title = type == 22 ? QStringLiteral("会议翻译") : QStringLiteral("面试翻译");
    r.fileName = fileName;
    r.timeStr = timeStr;
    r.time = QStringLiteral("2024-06-10 12:00:00");
    r.type = type;
    r.index = 3;
    r.billType = type;
    return r;
}

// The result is the source in capitals, so swapped fields would show. Result colour and font are
// left unset, which lets the merge test see their defaults.
TranslationDetailRecord detail(qint64 historyId, qint64 streamID, double timeStr, const QString &source) {
    TranslationDetailRecord d;
    d.historyId = historyId;
    d.streamID = streamID;
    d.timeStr = timeStr;
    // The number becomes the last minute digit, so 1.0 gives "12:01"; it works only for 0 to 9.
    d.time = QStringLiteral("12:0%1").arg(qint64(timeStr));
    d.sourceText = source;
    d.resultText = source.toUpper();
    d.sourceColor = QStringLiteral("#111111");
    return d;
}

QStringList names(const QList<VQHistoryListModel> &list) {
    QStringList out;
    for (const auto &e : list)
        out << e.fileName;
    return out;
}

QStringList sources(const VQHistoryListModel &e) {
    QStringList out;
    for (const auto &r : e.models)
        out << r.sourceText;
    return out;
}

} // namespace

class TestHistoryRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Numbers the database folders, m1, m2 and so on, so each test that opens a database gets a
    // new one.
    int m_n = 0;

private Q_SLOTS:
    void init() { TestHelpers::resetUserDefaults(); }

    // Covers the change of form at one hour, 3599 to 3600, and hours beyond two digits. For
    // example 3725 is 1 h, 2 min and 5 s, and 360061 is 100 h, 1 min and 1 s.
    void playbackTime_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "00:00";
        QTest::newRow("9") << qint64(9) << "00:09";
        QTest::newRow("65") << qint64(65) << "01:05";
        QTest::newRow("3599") << qint64(3599) << "59:59";
        QTest::newRow("3600") << qint64(3600) << "01:00:00";
        QTest::newRow("3725") << qint64(3725) << "01:02:05";
        QTest::newRow("36000") << qint64(36000) << "10:00:00";
        QTest::newRow("100 h") << qint64(360000 + 61) << "100:01:01";
    }
    void playbackTime() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatPlaybackTime(seconds), text);
    }

    // Each line gives time, source and result on separate lines, with no newline at the end. A
    // session without lines gives an empty text.
    void textExportBytes() {
        VQHistoryListModel e = savedAt("1718000000", 1718000000.9);
        QCOMPARE(SessionExport::text(e), QString());
        e.models = {row("12:00", "A", "B"), row("12:01", "C", "D")};
        QCOMPARE(SessionExport::text(e).toUtf8(), QByteArray("12:00\nA\nB\n12:01\nC\nD"));
        // A line break inside a text is kept as it is, so this one row takes four lines.
        e.models = {row("t", "第一行\n第二行", "译文")};
        QCOMPARE(SessionExport::text(e).toUtf8(), QString("t\n第一行\n第二行\n译文").toUtf8());

        QCOMPARE(SessionExport::suggestedTextName(e), QString("1718000000.txt"));
        QCOMPARE(SessionExport::suggestedRecordingName(e), QString("1718000000.caf"));
        // The extension is appended to the whole name; treating ".25" as an extension would lose
        // it.
        e.fileName = "1718000000.25";
        QCOMPARE(SessionExport::suggestedRecordingName(e), QString("1718000000.25.caf"));
    }

    // writeFile() returns an empty string on success and a reason otherwise.
    void exportWritesOrSaysWhy() {
        const QString path = m_dir.path() + "/导出 1.txt";
        QCOMPARE(SessionExport::writeFile(path, "old contents, longer"), QString());
        // The second text is shorter, so any remainder of the first would show that the file was
        // not cut.
        QCOMPARE(SessionExport::writeFile(path, "new"), QString());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("new"));
        QVERIFY(SessionExport::fileAddress(path).startsWith("file:///"));
        // The address is percent-encoded UTF-8: three bytes for each of the two Chinese
        // characters, and %20 for the space.
        QVERIFY(SessionExport::fileAddress(path).endsWith("/%E5%AF%BC%E5%87%BA%201.txt"));

        // Missing folders are not created; the write reports a failure instead.
        QVERIFY(!SessionExport::writeFile(m_dir.path() + "/no/such/folder/x.txt", "x").isEmpty());
        QDir(m_dir.path()).mkdir("taken.txt"); // the chosen name is a folder
        QVERIFY(!SessionExport::writeFile(m_dir.path() + "/taken.txt", "x").isEmpty());
    }

    void mergedListNewestFirstSavedBeforeDatabaseOnTies() {
        GRDBDataManager db(m_dir.path() + QStringLiteral("/m%1/history.sqlite").arg(++m_n));
        SavedSessionList::write({savedAt("live-old", 1718000000.5), savedAt("live-tie", 1718000200.0)});
        const qint64 meeting = db.insertHistory(record("1718000100.0", 1718000100.0, 22)).value();
        const qint64 interview = db.insertHistory(record("1718000200.0", 1718000200.0, 19)).value();
        // Meetings list their lines by time, interviews by question (stream).
        db.insertDetail(detail(meeting, 1, 2, "m-late"));
        db.insertDetail(detail(meeting, 0, 1, "m-early"));
        db.insertDetail(detail(interview, 2, 1, "i-q2"));
        db.insertDetail(detail(interview, 1, 2, "i-q1"));

        const QList<VQHistoryListModel> all = HistorySessions::loadAll(db);
        QCOMPARE(names(all), (QStringList{"live-tie", "1718000200.0", "1718000100.0", "live-old"}));
        QCOMPARE(sources(all[2]), (QStringList{"m-early", "m-late"}));
        QCOMPARE(sources(all[1]), (QStringList{"i-q1", "i-q2"}));

        const VQHistoryListModel &m = all[2];
        QCOMPARE(m.title, QString("会议翻译"));
        QCOMPARE(m.type, qint64(22));
        QCOMPARE(m.index, qint64(3));
        const VQTranslationHistoryDetailsModel &r = m.models[0];
        // The segment id is the stream number, and 0 counts as a real id, distinct from no value.
        QCOMPARE(r.segId, std::optional<qint64>(0));
        QCOMPARE(r.time, QString("12:01"));
        QCOMPARE(r.timeStr, 1.0);
        QCOMPARE(r.resultText, QString("M-EARLY"));
        QCOMPARE(r.sourceColor, QString("#111111"));
        // detail() did not set these, so they show the defaults a loaded line receives.
        QCOMPARE(r.resultColor, QString("#f9f9f9"));
        QCOMPARE(r.font, qint64(14));
        QVERIFY(r.isMine && r.isOne);
    }

    void deleteTakesTheSavedEntryFirstThenTheDatabase() {
        GRDBDataManager db(m_dir.path() + QStringLiteral("/m%1/history.sqlite").arg(++m_n));
        SavedSessionList::write({savedAt("both", 5), savedAt("live", 6)});
        QVERIFY(db.insertHistory(record("both", 5, 19)));
        const qint64 dbOnly = db.insertHistory(record("db", 7, 22)).value();
        db.insertDetail(detail(dbOnly, 0, 1, "line"));

        // The session exists in both stores, but one call removes only the saved copy, so the
        // database still holds its two.
        QCOMPARE(HistorySessions::remove(db, savedAt("both", 5)), HistorySessions::Deleted::FromSavedList);
        QCOMPARE(names(SavedSessionList::read()), QStringList{"live"});
        QCOMPARE(db.fetchAllHistories().size(), 2);

        QCOMPARE(HistorySessions::remove(db, savedAt("db", 7)), HistorySessions::Deleted::FromDatabase);
        // Removing a session from the database takes its detail lines along.
        QVERIFY(db.fetchDetailsByTime(dbOnly).isEmpty());
        // The same call as before now finds no saved copy and falls through to the database.
        QCOMPARE(HistorySessions::remove(db, savedAt("both", 5)), HistorySessions::Deleted::FromDatabase);
        QVERIFY(db.fetchAllHistories().isEmpty());

        // The file name matches but 6.5 is not 6, so nothing is removed: both fields have to
        // agree.
        QCOMPARE(HistorySessions::remove(db, savedAt("live", 6.5)), HistorySessions::Deleted::NotFound);
        QCOMPARE(names(SavedSessionList::read()), QStringList{"live"});
    }
};

VELQO_TEST(TestHistoryRules)
#include "TestHistoryRules.moc"
