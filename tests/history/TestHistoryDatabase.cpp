/*
 * Exercises the history store on real SQLite files: schema steps, sorting, deletion, chat rows,
 * cached statements, threads and recovery from a killed writer. Tests mostly open a
 * GRDBDataManager on a path of their own, use its methods, and drop to dbQueue() with a read or
 * write lambda where they need plain SQL or the connection itself. The crash test runs this same
 * binary a second time with an environment variable set; a static initializer sees it, writes to
 * the database and never returns, so that process runs no tests.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <thread>
#include <unistd.h>

#include "HistoryDbQueries.h"
#include "history/DatabaseMigrator.h"
#include "history/GRDBDataManager.h"
#include "support/TestRegistry.h"

namespace {

// Carries the database path from the parent test to the child process; an unset or empty value
// means a normal test run.
const char *const kKilledWriterEnv = "VELQO_HISTORY_KILLED_WRITER";
// Shared by both processes: the child commits this many lines and the parent expects to find just
// these.
constexpr int kCommittedLines = 10;

HistoryRecord session(const QString &fileName, double timeStr, qint64 type = 19) {
    HistoryRecord r;
    r.title = QStringLiteral("面试翻译");
    r.timeStr = timeStr;
    r.fileName = fileName;
    r.time = QStringLiteral("2024-06-10 12:00:00");
    r.type = type;
    return r;
}

// The result text is derived from the source text, so a source text alone is enough to tell rows
// apart in the tests.
TranslationDetailRecord line(qint64 historyId, qint64 streamID, double timeStr, const QString &text) {
    TranslationDetailRecord d;
    d.historyId = historyId;
    d.streamID = streamID;
    d.timeStr = timeStr;
    d.sourceText = text;
    d.resultText = text + QStringLiteral("-译");
    return d;
}

// Text counterpart of scalar(): first column of the first row. A query without rows also ends as
// "error", since anything but a row counts as failure here.
QString text(GRDBDataManager &db, const QString &sql) {
    return db.dbQueue()
        ->read([&](SqliteConnection &c) {
            SqliteStatement q = c.prepare(sql);
            return q.step() == SqliteStatement::Step::Row ? SqlResult<QString>::success(q.text(0))
                                                          : SqlResult<QString>::failure(q.error());
        })
        .valueOr(QStringLiteral("error"));
}

// Keeps the order of the rows, so one comparison checks both which lines came back and how they
// were sorted.
QStringList texts(const QList<TranslationDetailRecord> &rows) {
    QStringList out;
    for (const auto &r : rows)
        out << r.sourceText;
    return out;
}

// When the binary is started with kKilledWriterEnv set, it is the child of killedWriter():
// it commits one session with its lines, then holds a large write open until it is killed.
[[maybe_unused]] const bool killedWriterChild = [] {
    const QByteArray path = qgetenv(kKilledWriterEnv);
    // The way out for an ordinary run; past this point the process is the child and does not reach
    // the tests.
    if (path.isEmpty())
        return false;
    GRDBDataManager db(QString::fromLocal8Bit(path));
    const qint64 id = db.insertHistory(session(QStringLiteral("1718000000.5"), 1718000000.5)).value_or(0);
    // These inserts are finished before the long write begins, so they have to survive the kill.
    for (int i = 0; i < kCommittedLines; ++i)
        db.insertDetail(line(id, 1, i, QString::number(i)));
    // A small page cache makes the open transaction spill its pages into the WAL file.
    db.dbQueue()->read(
        [](SqliteConnection &c) { return c.execute(QStringLiteral("PRAGMA cache_size = 20")); });
    // The function passed in never returns, so this write is never committed. The 20000 lines are
    // far more than the reduced cache holds.
    db.dbQueue()->write([&](SqliteConnection &c) {
        for (int i = 0; i < 20000; ++i) {
            TranslationDetailRecord d = line(id, 2, i, QStringLiteral("uncommitted %1").arg(i));
            d.insert(c);
        }
        std::fputs("ready\n", stdout);
        // Standard output is a pipe here and therefore buffered; without the flush the parent
        // would wait for a line that never leaves this process.
        std::fflush(stdout);
        // pause() returns after a handled signal, so the loop keeps the transaction open until the
        // process is killed.
        for (;;)
            pause();
        return sqlOk();
    });
    _exit(0);
}();

} // namespace

class TestHistoryDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_n = 0;
    // Each call names a new folder, db1, db2 and so on, which the store creates on opening. A test
    // that reopens a database has to keep the returned path.
    QString freshPath() { return m_dir.path() + QStringLiteral("/db%1/GRDB/history.sqlite").arg(++m_n); }

private Q_SLOTS:
    void migrationsRunOnceInOrder() {
        const QString path = freshPath();
        {
            GRDBDataManager db(path);
            QVERIFY(db.dbQueue());
            QVERIFY(QFileInfo(path).isFile());
            // The crash test depends on this mode, as it looks for uncommitted pages in the "-wal"
            // file.
            QCOMPARE(text(db, "PRAGMA journal_mode"), QString("wal"));
            const QStringList applied =
                db.dbQueue()
                    ->read([](SqliteConnection &c) { return DatabaseMigrator::appliedIdentifiers(c); })
                    .value();
            // These names are also in alphabetical order, so the order of creation is checked
            // separately below, through the rowid of sqlite_master.
            QCOMPARE(applied, (QStringList{"createAIChatMessages", "createHistoryRecords",
                                           "createTranslationDetailRecords"}));
            const qint64 historyId = db.insertHistory(session("a", 1)).value();
            db.insertDetail(line(historyId, 0, 0, "kept"));
            // Tables were created in registration order.
            QCOMPARE(text(db, "SELECT group_concat(name, ',') FROM (SELECT name FROM sqlite_master WHERE "
                              "type = 'table' AND name NOT LIKE 'sqlite%' AND name != 'velqo_migrations' "
                              "ORDER BY rowid)"),
                     QString("ai_chat_messages,historys,translation_details"));
            // Forget the last step and its table: the next start must apply that step alone.
            db.dbQueue()->write([](SqliteConnection &c) {
                // Both statements are needed: the record of the step goes along with its table,
                // leaving two of three steps on record.
                return c.execute("DROP TABLE translation_details; DELETE FROM velqo_migrations WHERE "
                                 "identifier = 'createTranslationDetailRecords'");
            });
        }
        GRDBDataManager again(path);
        // The session is still there, so the steps already on record were not run over it again.
        QCOMPARE(again.fetchAllHistories().size(), 1);
        QCOMPARE(scalar(again, "SELECT count(*) FROM velqo_migrations"), qint64(3));
        // Session 1 is the one inserted above, as ids in a new database start at 1.
        QVERIFY(again.insertDetail(line(1, 0, 0, "new table")));
        GRDBDataManager third(path);
        // "kept" went with the dropped table. "new table" is still found by a third store, so
        // opening once more did not recreate the table.
        QCOMPARE(texts(third.fetchDetailsByTime(1)), QStringList{"new table"});
    }

    void sharedStoreLivesInDocuments() {
        QCOMPARE(GRDBDataManager::defaultDatabasePath(),
                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                     "/GRDB/history.sqlite");
        // shared() works on the default path and not on the temporary folder, so the file appears
        // in whatever Documents folder is in effect for the run.
        QVERIFY(GRDBDataManager::shared().dbQueue());
        QVERIFY(QFileInfo::exists(GRDBDataManager::defaultDatabasePath()));
    }

    void sessionsRoundTripNewestFirst() {
        GRDBDataManager db(freshPath());
        QVERIFY(db.fetchAllHistories().isEmpty());

        // A fraction of .25 has an exact binary form, so the time can be compared for equality
        // after its way through the database.
        HistoryRecord meeting = session("1718000000.25", 1718000000.25, 22);
        meeting.id = 99; // ignored: the database gives the id
        meeting.billType = 22;
        meeting.sourceLanguage = "zh-CN";
        meeting.resultLanguage = "en-US";
        const auto first = db.insertHistory(meeting);
        const auto second = db.insertHistory(session("1718000100.0", 1718000100.0));
        const auto third = db.insertHistory(session("1717000000.0", 1717000000.0));
        QVERIFY(first && second && third);
        // Ids follow the order of insertion, even though the third session carries the earliest
        // time.
        QVERIFY(*first != 99 && *second > *first && *third > *second);

        const QList<HistoryRecord> all = db.fetchAllHistories();
        QCOMPARE(all.size(), 3);
        // Sorted by falling time: 1718000100, then 1718000000.25, then 1717000000, which was
        // written last.
        QCOMPARE(all[0].fileName, QString("1718000100.0"));
        QCOMPARE(all[1].fileName, QString("1718000000.25"));
        QCOMPARE(all[2].fileName, QString("1717000000.0"));

        HistoryRecord expected = meeting;
        // The id is the one field that may differ from what was passed in; with it filled in, the
        // record read back has to equal the one written.
        expected.id = first;
        QCOMPARE(all[1], expected);
        // Optional fields that were not set come back unset, not as an empty text or a zero.
        QVERIFY(!all[0].sourceLanguage && !all[0].resultLanguage && !all[0].billType);
    }

    void linesOrderedByStreamOrByTime() {
        GRDBDataManager db(freshPath());
        const qint64 a = db.insertHistory(session("a", 1)).value();
        const qint64 b = db.insertHistory(session("b", 2)).value();
        // Streams 2, 0, 1 are paired with times 10, 30, 20, so the order by stream, the order by
        // time and the order of writing all differ and no result can be right by accident.
        db.insertDetail(line(a, 2, 10, "s2 t10"));
        db.insertDetail(line(a, 0, 30, "s0 t30"));
        db.insertDetail(line(b, 0, 5, "other session"));
        db.insertDetail(line(a, 1, 20, "s1 t20"));
        QCOMPARE(texts(db.fetchDetailsByStream(a)), (QStringList{"s0 t30", "s1 t20", "s2 t10"}));
        QCOMPARE(texts(db.fetchDetailsByTime(a)), (QStringList{"s2 t10", "s1 t20", "s0 t30"}));
        QVERIFY(db.fetchDetailsByTime(12345).isEmpty());
        // Equal keys keep the order they were written in; a later line may carry an earlier time.
        db.insertDetail(line(a, 1, 20, "s1 t20 again"));
        // By stream this line follows "s0 t30", because it was written later in the same stream;
        // by time its 5 puts it first. Sorting streams by time as a second key would break the
        // first comparison.
        db.insertDetail(line(a, 0, 5, "s0 t5"));
        QCOMPARE(texts(db.fetchDetailsByStream(a)),
                 (QStringList{"s0 t30", "s0 t5", "s1 t20", "s1 t20 again", "s2 t10"}));
        QCOMPARE(texts(db.fetchDetailsByTime(a)),
                 (QStringList{"s0 t5", "s2 t10", "s1 t20", "s1 t20 again", "s0 t30"}));

        // A default record serves as the pattern: the two times may differ by the clock, so just
        // their lengths are compared.
        const TranslationDetailRecord fresh;
        const TranslationDetailRecord read = db.fetchDetailsByTime(b).first();
        QCOMPARE(read.sourceColor, QString("#f9f9f9"));
        QCOMPARE(read.aiResultText, QString());
        QCOMPARE(read.time.size(), fresh.time.size()); // "yyyy-MM-dd HH:mm:ss"
    }

    // A column that repeats its text from row to row, changes, empties and goes null reads back
    // as written in every row.
    void repeatedTextsReadBackAsWritten() {
        GRDBDataManager db(freshPath());
        // Neighbours are chosen to be easily confused: the same text twice, one differing in its
        // last character, one that is a prefix of the last, then empty beside null in both
        // directions, and a repeated non-ASCII text.
        const QList<std::optional<QString>> values{"#f9f9f9", "#f9f9f9", "#f9f9f8", "#f9f9f", "", "",
                                                   std::nullopt, "", "答", "答", std::nullopt};
        const auto read = db.dbQueue()->write([&](SqliteConnection &c) {
            using R = SqlResult<QList<std::optional<QString>>>;
            if (!c.execute("CREATE TABLE repeats (value TEXT)").ok())
                return R::failure(c.lastError());
            for (const auto &v : values) {
                // Prepared anew for each value from the same SQL text, so every round starts with
                // no value carried over from the round before.
                SqliteStatement insert = c.prepare("INSERT INTO repeats (value) VALUES (?)");
                insert.bind(1, v);
                if (!insert.run())
                    return R::failure(insert.error());
            }
            SqliteStatement q = c.prepare("SELECT value FROM repeats ORDER BY rowid");
            QList<std::optional<QString>> out;
            while (q.step() == SqliteStatement::Step::Row) {
                // text() of a null column is a null string, of an empty one an empty string.
                const QString text = q.text(0);
                // Each row adds two entries, one through text() and one through optionalText(), so
                // both ways of reading are held to the same answer.
                out << (text.isNull() ? std::nullopt : std::optional<QString>(text));
                out << q.optionalText(0);
            }
            return R::success(out);
        });
        QVERIFY2(read.ok(), qPrintable(read.error()));
        QList<std::optional<QString>> twice;
        // Doubles the input to match: 11 values make 22 entries. An unset optional differs from
        // one holding an empty string, so mixing up null and empty fails the comparison.
        for (const auto &v : values)
            twice << v << v;
        QCOMPARE(read.value(), twice);
    }

    void deletingASessionDeletesItsLinesTogether() {
        GRDBDataManager db(freshPath());
        const qint64 a = db.insertHistory(session("a", 1)).value();
        const qint64 b = db.insertHistory(session("b", 2)).value();
        db.insertDetail(line(a, 0, 0, "a1"));
        db.insertDetail(line(a, 1, 1, "a2"));
        db.insertDetail(line(b, 0, 0, "b1"));

        QVERIFY(db.deleteHistory(a));
        QCOMPARE(db.fetchAllHistories().size(), 1);
        QVERIFY(db.fetchDetailsByTime(a).isEmpty());
        QCOMPARE(texts(db.fetchDetailsByTime(b)), QStringList{"b1"});
        QVERIFY(!db.deleteHistory(a)); // nothing left to match

        // When the session row cannot go, its lines stay too: one transaction.
        db.dbQueue()->write([](SqliteConnection &c) {
            // The trigger makes the deletion of any session row fail. If the lines were deleted
            // outside that transaction, "b1" would be gone afterwards.
            return c.execute(
                "CREATE TRIGGER keep BEFORE DELETE ON historys BEGIN SELECT RAISE(ABORT, 'kept'); END");
        });
        QVERIFY(!db.deleteHistory(b));
        QCOMPARE(texts(db.fetchDetailsByTime(b)), QStringList{"b1"});
        QCOMPARE(db.fetchAllHistories().size(), 1);

        // Ids are never reused.
        db.dbQueue()->write([](SqliteConnection &c) { return c.execute("DROP TRIGGER keep"); });
        QVERIFY(db.deleteHistory(b));
        // Both sessions are deleted by now, so a plain rowid table would start again at 1. A
        // higher id than b means the table remembers ids it has given out.
        QVERIFY(db.insertHistory(session("c", 3)).value() > b);
    }

    void aiAnswerGoesToOneSessionOnly() {
        GRDBDataManager db(freshPath());
        const qint64 a = db.insertHistory(session("a", 1)).value();
        const qint64 b = db.insertHistory(session("b", 2)).value();
        // Both sessions use stream 1, and session a has two lines in it. An update by stream alone
        // would reach b's line as well, and one that stopped at the first match would miss the
        // second line.
        db.insertDetail(line(a, 1, 0, "a question 1"));
        db.insertDetail(line(a, 1, 1, "a question 1, second sentence"));
        db.insertDetail(line(a, 2, 2, "a question 2"));
        db.insertDetail(line(b, 1, 0, "b question 1"));

        QVERIFY(db.updateAiResult(a, 1, "answer"));
        const auto rowsA = db.fetchDetailsByTime(a);
        QCOMPARE(rowsA[0].aiResultText, QString("answer"));
        QCOMPARE(rowsA[1].aiResultText, QString("answer"));
        QCOMPARE(rowsA[2].aiResultText, QString());
        QCOMPARE(db.fetchDetailsByTime(b)[0].aiResultText, QString());
        QVERIFY(db.updateAiResult(a, 77, "nobody")); // matching nothing is not an error
    }

    void chatTurnsLifecycle() {
        GRDBDataManager db(freshPath());
        const qint64 first = db.insertChatMessage(0, 1, "你好").value();
        // The chat functions used below are static and take a connection, so the caller picks the
        // read or write they run in.
        DatabaseQueue *q = db.dbQueue();
        const auto fresh =
            q->read([&](SqliteConnection &c) { return GRDBDataManager::fetchChatMessage(c, first); });
        // Two separate answers: ok() says that the query ran, value() whether it found a row.
        QVERIFY(fresh.ok() && fresh.value());
        QCOMPARE(fresh.value()->responseText, QString());
        QVERIFY(!fresh.value()->isFinished);
        QCOMPARE(fresh.value()->userMessage, QString("你好"));

        QVERIFY(q->write([&](SqliteConnection &c) {
                     return GRDBDataManager::updateChatResponse(c, "半", first);
                 }).ok());
        QVERIFY(q->write([&](SqliteConnection &c) {
                     return GRDBDataManager::updateChatSessionId(c, 42, first);
                 }).ok());
        QVERIFY(q->write([&](SqliteConnection &c) {
                     // The final text replaces the partial one instead of being added to it, and
                     // the session id set just before has to survive.
                     return GRDBDataManager::finishChatMessage(c, "全部", first);
                 }).ok());
        const auto done =
            q->read([&](SqliteConnection &c) { return GRDBDataManager::fetchChatMessage(c, first); });
        QCOMPARE(done.value()->responseText, QString("全部"));
        QCOMPARE(done.value()->sessionId, qint64(42));
        QVERIFY(done.value()->isFinished);

        // A later row with an earlier time: "latest" goes by id, "all" by time.
        const auto older = q->write([](SqliteConnection &c) {
            AIChatMessageRecord r;
            r.type = 1;
            r.userMessage = "older time";
            r.timeStr = 1;
            const SqlStatus s = r.insert(c);
            // insert() fills in the id of the record, which is read just on success.
            return s.ok() ? SqlResult<qint64>::success(*r.id) : SqlResult<qint64>::failure(s.error());
        });
        QVERIFY(older.ok());
        const auto latest =
            q->read([](SqliteConnection &c) { return GRDBDataManager::fetchLatestChatMessage(c); });
        // The row with time 1 is the latest because its id is the highest, and for the same reason
        // of time it comes first in the full list below.
        QCOMPARE(latest.value()->id, std::optional<qint64>(older.value()));
        const auto all =
            q->read([](SqliteConnection &c) { return GRDBDataManager::fetchAllChatMessages(c); });
        QCOMPARE(all.value().size(), 2);
        QCOMPARE(all.value()[0].userMessage, QString("older time"));

        const auto deleted =
            q->write([](SqliteConnection &c) { return GRDBDataManager::deleteAllChatMessages(c); });
        QCOMPARE(deleted.value(), qint64(2));
        const auto none =
            q->read([](SqliteConnection &c) { return GRDBDataManager::fetchLatestChatMessage(c); });
        // An empty table is a success without a value, unlike the failure further down.
        QVERIFY(none.ok() && !none.value());
        // Chat ids too go on rising after the table has been emptied.
        QVERIFY(db.insertChatMessage(0, 1, "again").value() > older.value());

        // Errors reach the caller of a chat statement.
        const auto broken = q->read([](SqliteConnection &c) {
            // Dropping the table and querying it use the same connection, and the decltype gives
            // the "drop" failure the same result type as the query.
            return c.execute("DROP TABLE ai_chat_messages").ok()
                       ? GRDBDataManager::fetchLatestChatMessage(c)
                       : decltype(GRDBDataManager::fetchLatestChatMessage(c))::failure("drop");
        });
        QVERIFY(!broken.ok());
        // The message from SQLite names the table it could not find, which shows that the error is
        // the query's own and not the "drop" one.
        QVERIFY(broken.error().contains("ai_chat_messages"));
        QVERIFY(!db.insertChatMessage(0, 1, "no table"));
    }

    void unopenableDatabaseGivesEmptyResults() {
        // The database's folder is taken by a file: nothing opens, nothing crashes.
        const QString blocker = m_dir.path() + "/blocker";
        // Opening for writing creates the file. A path that goes on below a file cannot be
        // created, so the store has nowhere to put its database.
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        GRDBDataManager db(blocker + "/GRDB/history.sqlite");
        // From here each call runs without a queue and has to answer with false, an unset value or
        // an empty list.
        QVERIFY(!db.dbQueue());
        QVERIFY(!db.insertHistory(session("a", 1)));
        QVERIFY(db.fetchAllHistories().isEmpty());
        QVERIFY(!db.insertDetail(line(1, 0, 0, "x")));
        QVERIFY(db.fetchDetailsByStream(1).isEmpty());
        QVERIFY(!db.deleteHistory(1));
        QVERIFY(!db.updateAiResult(1, 1, "x"));
        QVERIFY(!db.insertChatMessage(0, 1, "x"));
    }

    void writersOnManyThreadsAreSerialized() {
        GRDBDataManager db(freshPath());
        const qint64 id = db.insertHistory(session("a", 1)).value();
        std::vector<std::thread> threads;
        // Each thread writes 100 lines and reads the session after each one, so reads and writes
        // from different threads mix. A lost insert shows in the total: 4 times 100 must be 400.
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&db, id, t] {
                for (int i = 0; i < 100; ++i) {
                    db.insertDetail(line(id, t, i, "x"));
                    db.fetchDetailsByStream(id);
                }
            });
        }
        // The threads use db by reference, so they must end before the count and before db goes
        // out of scope.
        for (auto &th : threads)
            th.join();
        QCOMPARE(db.fetchDetailsByTime(id).size(), 400);
    }

    // A statement handed back to its connection's cache keeps no bound value and no open read,
    // and the same text used twice at once gives two statements.
    void cachedStatementsComeBackClean() {
        const QString path = freshPath();
        GRDBDataManager db(path);
        // A second store on the same file has its own connection, needed at the end to write while
        // the first might still hold a read.
        GRDBDataManager other(path);
        const qint64 id = db.insertHistory(session("a", 1)).value();
        for (int i = 0; i < 3; ++i)
            db.insertDetail(line(id, 0, i, QString::number(i)));
        const QString count = "SELECT count(*) FROM translation_details WHERE historyId = ?";
        // Results are carried out of the lambda because QCOMPARE returns without a value, which a
        // lambda that must return a status cannot do. A -1 left over means the step was not
        // reached.
        struct Seen {
            qint64 outer = -1, inner = -1, again = -1;
            int cachedBefore = 0, cachedAfter = 0;
        } seen;
        db.dbQueue()->read([&](SqliteConnection &c) {
            seen.cachedBefore = c.cachedStatementCount();
            {
                SqliteStatement outer = c.prepare(count);
                outer.bind(1, id);
                SqliteStatement inner = c.prepare(count); // still in use: a statement of its own
                // No line belongs to id + 1, so the expected counts are 3 and 0; if both variables
                // shared one statement, the second binding would affect the first.
                inner.bind(1, id + 1);
                outer.step();
                inner.step();
                seen.outer = outer.int64(0);
                seen.inner = inner.int64(0);
                SqliteStatement rows = c.prepare("SELECT * FROM translation_details");
                rows.step(); // left mid-way
            }
            // Counted after the inner scope has ended, when its three statements have been handed
            // back.
            seen.cachedAfter = c.cachedStatementCount();
            // An unbound parameter is null, and comparing with null matches no row. With the first
            // binding still in place the count would be 3.
            SqliteStatement again = c.prepare(count); // unbound: matches nothing
            again.step();
            seen.again = again.int64(0);
            return sqlOk();
        });
        QCOMPARE(seen.outer, qint64(3));
        QCOMPARE(seen.inner, qint64(0));
        QCOMPARE(seen.again, qint64(0)); // the old binding is gone
        // Three statements came back but just two texts are new: of the two with the same text,
        // one stays in the cache. Five before would make seven after.
        QCOMPARE(seen.cachedAfter, seen.cachedBefore + 2);
        // The statement left mid-way holds no read: a line written meanwhile is seen.
        QVERIFY(other.insertDetail(line(id, 0, 9, "other")));
        // In WAL mode an open read keeps seeing the database as it was when it began, so a read
        // left open would still count 3.
        QCOMPARE(db.fetchDetailsByTime(id).size(), 4);
    }

    void writerKilledMidTransactionLeavesReadableDatabase() {
        const QString path = freshPath();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the child's copy of the environment gets the variable, so this process does not
        // turn into a writer itself.
        env.insert(kKilledWriterEnv, path);
        child.setProcessEnvironment(env);
        // The child is this same program. Its static initializer takes over before main() could
        // look at the argument.
        child.start(QCoreApplication::applicationFilePath(), {"-help"});
        QVERIFY(child.waitForStarted());
        QByteArray out;
        // Output can arrive in pieces, so it is gathered until the word appears. The loop also
        // ends when the child stops or stays silent for 30 seconds, and the check below then shows
        // what was received.
        while (!out.contains("ready\n") && child.state() == QProcess::Running &&
               child.waitForReadyRead(30000))
            out += child.readAllStandardOutput();
        QVERIFY2(out.contains("ready\n"), out.constData());
        QVERIFY(QFileInfo(path + "-wal").size() > 100 * 1024); // uncommitted pages are on disk
        child.kill();                                          // SIGKILL
        QVERIFY(child.waitForFinished());
        // Confirms that the child was killed and did not exit by itself, which could have closed
        // the database in an orderly way.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The first opening after the kill. SQLite ignores pages in the log that have no commit
        // after them, so the 20000 open lines must vanish.
        GRDBDataManager db(path);
        QVERIFY(db.dbQueue());
        QCOMPARE(text(db, "PRAGMA integrity_check"), QString("ok"));
        const QList<HistoryRecord> sessions = db.fetchAllHistories();
        QCOMPARE(sessions.size(), 1);
        // Ten lines, exactly those committed before the long write; one more would mean that part
        // of the open transaction came through.
        QCOMPARE(db.fetchDetailsByTime(*sessions[0].id).size(), kCommittedLines);
        // The recovered database has to accept new sessions as well, not just be readable.
        QVERIFY(db.insertHistory(session("after", 2)));
        QCOMPARE(db.fetchAllHistories().size(), 2);
    }
};

VELQO_TEST(TestHistoryDatabase)
#include "TestHistoryDatabase.moc"
