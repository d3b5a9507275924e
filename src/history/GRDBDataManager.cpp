/*
 * Keeps sessions, their lines and chat turns in one SQLite file. Construction opens and checks the
 * file, replaces it when it is damaged, applies the schema and only then puts the connection
 * behind a queue. Without a connection the queue stays null, and each store operation tests for
 * that before it runs its SQL through the queue and turns a failure into a log line and an empty
 * result. The chat statements instead take the connection of a read or write the caller has
 * already begun, so several can share one transaction.
 */
#include "history/GRDBDataManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <sqlite3.h>

#include "platform/log/LogPrint.h"
#include "history/DatabaseMigrator.h"
#include "platform/notify/NotificationCenter.h"

namespace {

// AUTOINCREMENT keeps SQLite from handing out the id of a deleted row again, so a greater id means
// a later insert even after the table has been emptied.
const char *const kCreateChat = R"(CREATE TABLE ai_chat_messages (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    sessionId INTEGER NOT NULL,
    type INTEGER NOT NULL,
    userMessage TEXT NOT NULL,
    responseText TEXT NOT NULL,
    isFinished BOOLEAN NOT NULL,
    timeStr DOUBLE NOT NULL))";

// "index" is quoted because it is an SQL keyword; any statement naming that column has to quote it
// too.
const char *const kCreateHistorys = R"(CREATE TABLE historys (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title TEXT NOT NULL,
    timeStr DOUBLE NOT NULL,
    fileName TEXT NOT NULL,
    billType INTEGER,
    sourceLanguage TEXT,
    resultLanguage TEXT,
    historyFileName TEXT,
    fileId TEXT,
    "index" INTEGER NOT NULL DEFAULT 0,
    count INTEGER NOT NULL DEFAULT 0,
    time TEXT NOT NULL,
    type INTEGER NOT NULL DEFAULT 0))";

// historyId carries no foreign key, so SQLite does not remove lines along with their session;
// deleteHistory() does that itself.
const char *const kCreateDetails = R"(CREATE TABLE translation_details (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    historyId INTEGER NOT NULL,
    time TEXT NOT NULL DEFAULT '',
    timeStr DOUBLE NOT NULL DEFAULT 0,
    sourceText TEXT NOT NULL DEFAULT '',
    resultText TEXT NOT NULL DEFAULT '',
    sourceColor TEXT NOT NULL DEFAULT '',
    resultColor TEXT NOT NULL DEFAULT '',
    streamID INTEGER NOT NULL DEFAULT 0,
    aiResultText TEXT NOT NULL DEFAULT ''))";

// The identifiers are stored in existing databases. Renaming one makes its step run again there,
// and the plain CREATE TABLE then fails because the table exists. Editing the SQL of an applied
// step changes nothing while its table is present, so a schema change needs a new step. Each step
// names its table, so a lost table comes back, but without its rows.
DatabaseMigrator historyMigrator() {
    DatabaseMigrator m;
    m.registerMigration(QStringLiteral("createAIChatMessages"), QString::fromUtf8(kCreateChat),
                        QStringLiteral("ai_chat_messages"));
    m.registerMigration(QStringLiteral("createHistoryRecords"), QString::fromUtf8(kCreateHistorys),
                        QStringLiteral("historys"));
    m.registerMigration(QStringLiteral("createTranslationDetailRecords"), QString::fromUtf8(kCreateDetails),
                        QStringLiteral("translation_details"));
    return m;
}

// Seconds since the epoch with milliseconds as the fraction: 1500 ms becomes 1.5.
double nowSeconds() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Reads all remaining rows of a prepared and bound statement. The column positions are looked up
// once and reused for each row. An error partway discards the rows read so far, so a caller gets
// the full result or a failure.
template <typename Record> SqlResult<QList<Record>> collect(SqliteStatement &q) {
    QList<Record> rows;
    const typename Record::Columns columns = Record::columns(q);
    SqliteStatement::Step s;
    while ((s = q.step()) == SqliteStatement::Step::Row)
        rows.append(Record::fromRow(q, columns));
    if (s == SqliteStatement::Step::Error)
        return SqlResult<QList<Record>>::failure(q.error());
    return SqlResult<QList<Record>>::success(std::move(rows));
}

// Having no row is a success without a value, which lets callers tell a missing turn from a failed
// query.
SqlResult<std::optional<AIChatMessageRecord>> firstChat(SqliteStatement &q) {
    using R = SqlResult<std::optional<AIChatMessageRecord>>;
    switch (q.step()) {
    case SqliteStatement::Step::Row:
        return R::success(AIChatMessageRecord::fromRow(q));
    case SqliteStatement::Step::Done:
        return R::success(std::nullopt);
    case SqliteStatement::Step::Error:
        break;
    }
    return R::failure(q.error());
}

SqlStatus runStatement(SqliteStatement &q) {
    return q.run() ? sqlOk() : SqlStatus::failure(q.error());
}

// Runs one of this file's update statements on the chat row with that id.
template <typename T>
SqlStatus updateChatRow(SqliteConnection &db, const char *sql, const T &value, qint64 id) {
    // The SQL must hold the new value as its first placeholder and the id as its second. An id
    // that matches no row is not an SQL error, and the returned status carries no row count.
    SqliteStatement q = db.prepare(QString::fromUtf8(sql));
    q.bind(1, value).bind(2, id);
    return runStatement(q);
}

// Inserts the record as a new row in a write of its own; its new id.
template <typename Record> SqlResult<qint64> insertRecord(DatabaseQueue &queue, Record record) {
    // The record is a copy, so the id read from it after the insert does not appear in the
    // caller's own record.
    return queue.write([&](SqliteConnection &db) {
        const SqlStatus s = record.insert(db);
        return s.ok() ? SqlResult<qint64>::success(*record.id) : SqlResult<qint64>::failure(s.error());
    });
}

SqlStatus noDatabase() {
    return SqlStatus::failure(QStringLiteral("database not open"));
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The empty suffix stands for the database file itself; the other two are SQLite's write-ahead log
// and its shared-memory index.
const char *const kDatabaseCompanions[] = {"", "-wal", "-shm"};

void tellUser(const QString &message) {
    logPrint(message);
    NotificationCenter::defaultCenter().post(GRDBDataManager::problemNotification(),
                                             {{QStringLiteral("message"), message}});
}

// Empty when the file passes SQLite's quick check, else what the check found.
QString quickCheckFindings(SqliteConnection &db, bool *damaged) {
    // A sound file gives exactly one row, "ok"; otherwise the rows describe the problems and are
    // joined into one text.
    SqliteStatement q = db.prepare(QStringLiteral("PRAGMA quick_check"));
    QStringList findings;
    SqliteStatement::Step step;
    while ((step = q.step()) == SqliteStatement::Step::Row)
        findings << q.text(0);
    if (step == SqliteStatement::Step::Error) {
        // Only these two codes mean the content is bad. Other errors, such as a locked database,
        // are reported without marking the file damaged, so openChecked() leaves it where it is.
        const int code = db.lastErrorCode();
        *damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
        return q.error();
    }
    *damaged = findings != QStringList{QStringLiteral("ok")};
    return *damaged ? findings.join(QStringLiteral("; ")) : QString();
}

// Moves the damaged file and its journal files aside, owner-only; nothing is deleted.
bool moveAside(const QString &path, const QString &aside) {
    // One failed rename does not end the loop, so the remaining files are still moved, but the
    // result is then false. QFile::rename does not overwrite an existing target.
    bool moved = true;
    for (const char *suffix : kDatabaseCompanions) {
        const QString from = path + QLatin1String(suffix);
        if (!QFileInfo::exists(from))
            continue;
        const QString to = aside + QLatin1String(suffix);
        if (QFile::rename(from, to))
            QFile::setPermissions(to, kOwnerOnly);
        else
            moved = false;
    }
    return moved;
}

// A new database file is made owner-only before SQLite writes to it; its journal files take
// the same mode.
void createOwnerOnly(const QString &path) {
    // An existing file keeps its content and its permissions; only a new one gets the owner-only
    // mode.
    if (QFileInfo::exists(path))
        return;
    // SQLite treats a file of zero length as a new, empty database, so creating it ahead of the
    // open does no harm.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(kOwnerOnly);
        file.close();
    }
}

} // namespace

GRDBDataManager &GRDBDataManager::shared() {
    // Built on the first call, which therefore opens, checks and migrates the database on that
    // caller's thread; C++ makes other threads wait until it is done.
    static GRDBDataManager instance(defaultDatabasePath());
    return instance;
}

GRDBDataManager::GRDBDataManager(const QString &databasePath) {
    setupDatabase(databasePath);
}

GRDBDataManager::~GRDBDataManager() = default;

QString GRDBDataManager::defaultDatabasePath() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents + QStringLiteral("/GRDB/history.sqlite");
}

QString GRDBDataManager::damagedCopyPath(const QString &databasePath, const QDateTime &when) {
    // The milliseconds keep the names apart when two damaged files are found within the same
    // second.
    return databasePath + QStringLiteral(".damaged-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

// Returns a connection to the existing or new file when it passes the check, or to a fresh file
// after a damaged one was moved aside. Null means that neither worked and the user has been told
// why. The schema is not touched here.
std::unique_ptr<SqliteConnection> GRDBDataManager::openChecked(const QString &databasePath) {
    const QString folder = QFileInfo(databasePath).absolutePath();
    const QString cannotSave = QStringLiteral("历史记录无法保存：");
    if (!QDir().mkpath(folder)) {
        tellUser(cannotSave + QStringLiteral("无法创建目录 ") + folder);
        return nullptr;
    }
    createOwnerOnly(databasePath);
    QString error;
    int code = SQLITE_OK;
    std::unique_ptr<SqliteConnection> db = SqliteConnection::open(databasePath, &error, &code);
    // Damage can show at two points: the open itself fails with one of these codes, or it succeeds
    // and the quick check below finds the problem.
    bool damaged = !db && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB);
    if (db) {
        error = quickCheckFindings(*db, &damaged);
        if (error.isEmpty())
            return db;
    }
    // A file that cannot be used but is not known to be damaged stays in place. When the folder or
    // the file is not writable, the message names the folder's missing permission instead of
    // SQLite's error text.
    if (!damaged) {
        const bool writable = QFileInfo(folder).isWritable() &&
                              (!QFileInfo::exists(databasePath) || QFileInfo(databasePath).isWritable());
        tellUser(cannotSave + (writable ? error : QStringLiteral("目录 %1 没有写入权限").arg(folder)));
        return nullptr;
    }
    // The connection is closed before the files are moved; an open one would still hold the old
    // files while a new database is made under the same name.
    db.reset();
    const QString aside = damagedCopyPath(databasePath, QDateTime::currentDateTime());
    logPrint(QStringLiteral("数据库文件已损坏（%1），移至 %2").arg(error, aside));
    // If any of the files could not be moved, no new database is made, since an old journal left
    // at this path would sit beside a database it does not belong to.
    if (!moveAside(databasePath, aside)) {
        tellUser(cannotSave + QStringLiteral("数据库文件已损坏，且无法移到一旁：") + databasePath);
        return nullptr;
    }
    // The path is free again, so the replacement also starts owner-only. It is empty until
    // setupDatabase() creates the tables.
    createOwnerOnly(databasePath);
    db = SqliteConnection::open(databasePath, &error);
    if (!db) {
        tellUser(cannotSave + error);
        return nullptr;
    }
    tellUser(
        QStringLiteral("历史记录文件已损坏，已另存为 %1，并新建了历史记录").arg(QFileInfo(aside).fileName()));
    return db;
}

void GRDBDataManager::setupDatabase(const QString &databasePath) {
    std::unique_ptr<SqliteConnection> db = openChecked(databasePath);
    if (!db)
        return;
    // Migration uses the connection directly, which is possible because no other thread can reach
    // it before the queue exists. The queue is kept even when a step fails, so a non-null
    // dbQueue() does not prove that every table is there; statements on a missing table report
    // their own errors.
    const SqlStatus migrated = historyMigrator().migrate(*db);
    m_queue = std::make_unique<DatabaseQueue>(std::move(db));
    if (!migrated.ok()) {
        logPrint(QStringLiteral("数据库初始化失败：") + migrated.error());
        return;
    }
    logPrint(QStringLiteral("数据库已就绪：") + databasePath);
}

std::optional<qint64> GRDBDataManager::insertChatMessage(qint64 sessionId, qint64 type,
                                                         const QString &userMessage) {
    if (!m_queue) {
        logPrint(noDatabase().error());
        return std::nullopt;
    }
    // Only these four fields are set; the answer and the finished flag start with the record's
    // defaults and are filled in later by the chat statements.
    AIChatMessageRecord record;
    record.sessionId = sessionId;
    record.type = type;
    record.userMessage = userMessage;
    record.timeStr = nowSeconds();
    const SqlResult<qint64> r = insertRecord(*m_queue, record);
    if (!r.ok()) {
        logPrint(r.error());
        return std::nullopt;
    }
    return r.value();
}

std::optional<qint64> GRDBDataManager::insertHistory(const HistoryRecord &record) {
    const auto fail = [](const QString &e) {
        logPrint(QStringLiteral("插入主表失败：") + e);
        return std::nullopt;
    };
    if (!m_queue)
        return fail(noDatabase().error());
    const SqlResult<qint64> r = insertRecord(*m_queue, record);
    if (!r.ok())
        return fail(r.error());
    return r.value();
}

QList<HistoryRecord> GRDBDataManager::fetchAllHistories() {
    if (!m_queue) {
        logPrint(QStringLiteral("查询失败：") + noDatabase().error());
        return {};
    }
    const auto r = m_queue->read([](SqliteConnection &db) {
        // Sessions with the same timeStr come in ascending id order, which keeps the list stable
        // between calls.
        SqliteStatement q = db.prepare(QStringLiteral("SELECT * FROM historys ORDER BY timeStr DESC, id"));
        return collect<HistoryRecord>(q);
    });
    if (!r.ok()) {
        logPrint(QStringLiteral("查询失败：") + r.error());
        return {};
    }
    return r.value();
}

bool GRDBDataManager::deleteHistory(qint64 id) {
    if (!m_queue) {
        logPrint(QStringLiteral("删除失败：") + noDatabase().error());
        return false;
    }
    // Both deletes share the transaction of write(): returning a failure from either one rolls
    // back both, so a session does not lose its lines while its own row stays.
    const SqlResult<bool> r = m_queue->write([id](SqliteConnection &db) {
        SqliteStatement lines =
            db.prepare(QStringLiteral("DELETE FROM translation_details WHERE historyId = ?"));
        lines.bind(1, id);
        if (!lines.run())
            return SqlResult<bool>::failure(lines.error());
        SqliteStatement session = db.prepare(QStringLiteral("DELETE FROM historys WHERE id = ?"));
        session.bind(1, id);
        if (!session.run())
            return SqlResult<bool>::failure(session.error());
        // changes() counts the rows of the latest statement, here the delete on historys, so it
        // must be read before another statement runs. With an unknown id it is 0 and the result
        // false, though this is still a success and the transaction commits.
        return SqlResult<bool>::success(db.changes() > 0);
    });
    if (!r.ok()) {
        logPrint(QStringLiteral("删除失败：") + r.error());
        return false;
    }
    return r.value();
}

bool GRDBDataManager::insertDetail(const TranslationDetailRecord &record) {
    if (!m_queue) {
        logPrint(QStringLiteral("增加失败：") + noDatabase().error());
        return false;
    }
    const SqlResult<qint64> r = insertRecord(*m_queue, record);
    if (!r.ok())
        logPrint(QStringLiteral("增加失败：") + r.error());
    return r.ok();
}

// The member pointer picks the sort column at compile time, so ordering by streamID and by timeStr
// share one query and one comparison.
template <typename Key>
QList<TranslationDetailRecord> GRDBDataManager::fetchDetails(qint64 historyId, Key TranslationDetailRecord::*key) {
    if (!m_queue) {
        logPrint(QStringLiteral("查询失败：") + noDatabase().error());
        return {};
    }
    auto r = m_queue->read([&](SqliteConnection &db) {
        SqliteStatement q = db.prepare(QStringLiteral("SELECT * FROM translation_details WHERE historyId = ?"));
        q.bind(1, historyId);
        return collect<TranslationDetailRecord>(q);
    });
    if (!r.ok()) {
        logPrint(QStringLiteral("查询失败：") + r.error());
        return {};
    }
    // Ordered by key, then id. Lines are written as they are spoken, so they nearly always come
    // out of the table in that order already: checking costs one pass, where SQLite's sorter
    // would copy every row before handing out the first.
    QList<TranslationDetailRecord> rows = r.take();
    // The id settles equal keys, which std::sort alone would leave in no fixed order: with
    // streamID 3 on both, id 7 comes before id 9.
    const auto before = [key](const TranslationDetailRecord &a, const TranslationDetailRecord &b) {
        return a.*key < b.*key || (a.*key == b.*key && a.id < b.id);
    };
    if (!std::is_sorted(rows.cbegin(), rows.cend(), before))
        std::sort(rows.begin(), rows.end(), before);
    return rows;
}

QList<TranslationDetailRecord> GRDBDataManager::fetchDetailsByStream(qint64 historyId) {
    return fetchDetails(historyId, &TranslationDetailRecord::streamID);
}

QList<TranslationDetailRecord> GRDBDataManager::fetchDetailsByTime(qint64 historyId) {
    return fetchDetails(historyId, &TranslationDetailRecord::timeStr);
}

bool GRDBDataManager::updateAiResult(qint64 historyId, qint64 streamID, const QString &aiResultText) {
    if (!m_queue) {
        logPrint(QStringLiteral("更新失败：") + noDatabase().error());
        return false;
    }
    // Both conditions are needed, because the same streamID may occur in more than one session.
    // All lines that match get the same text.
    const SqlStatus r = m_queue->write([&](SqliteConnection &db) {
        SqliteStatement q =
            db.prepare(QStringLiteral("UPDATE translation_details\n"
                                      "SET aiResultText = :aiResultText\n"
                                      "WHERE streamID = :streamID AND historyId = :historyId"));
        q.bind(":aiResultText", aiResultText).bind(":streamID", streamID).bind(":historyId", historyId);
        return runStatement(q);
    });
    if (!r.ok()) {
        logPrint(QStringLiteral("更新失败：") + r.error());
        return false;
    }
    logPrint(QStringLiteral("更新成功 streamID=") + QString::number(streamID));
    return true;
}

// Leaves isFinished as it is, so an answer can be stored piece by piece; each call replaces the
// whole text and does not append.
SqlStatus GRDBDataManager::updateChatResponse(SqliteConnection &db, const QString &responseText, qint64 id) {
    return updateChatRow(db, "UPDATE ai_chat_messages\nSET responseText = ?\nWHERE id = ?", responseText, id);
}

// Text and flag change in one statement, so no reader finds a turn marked finished with its
// earlier text.
SqlStatus GRDBDataManager::finishChatMessage(SqliteConnection &db, const QString &responseText, qint64 id) {
    return updateChatRow(db, "UPDATE ai_chat_messages\nSET responseText = ?, isFinished = 1\nWHERE id = ?",
                         responseText, id);
}

SqlStatus GRDBDataManager::updateChatSessionId(SqliteConnection &db, qint64 sessionId, qint64 id) {
    return updateChatRow(db, "UPDATE ai_chat_messages\nSET sessionId = ?\nWHERE id = ?", sessionId, id);
}

// Ids continue from the old sequence after this, so an id kept from before does not come to mean a
// new turn.
SqlResult<qint64> GRDBDataManager::deleteAllChatMessages(SqliteConnection &db) {
    SqliteStatement q = db.prepare(QStringLiteral("DELETE FROM ai_chat_messages"));
    if (!q.run())
        return SqlResult<qint64>::failure(q.error());
    return SqlResult<qint64>::success(db.changes());
}

SqlResult<QList<AIChatMessageRecord>> GRDBDataManager::fetchAllChatMessages(SqliteConnection &db) {
    SqliteStatement q = db.prepare(QStringLiteral("SELECT * FROM ai_chat_messages ORDER BY timeStr, id"));
    return collect<AIChatMessageRecord>(q);
}

// An unknown id gives success with an empty optional; failure is left for SQL errors.
SqlResult<std::optional<AIChatMessageRecord>> GRDBDataManager::fetchChatMessage(SqliteConnection &db,
                                                                                qint64 id) {
    SqliteStatement q = db.prepare(QStringLiteral("SELECT * FROM ai_chat_messages WHERE id = ?"));
    q.bind(1, id);
    return firstChat(q);
}

// Goes by id and not by timeStr, so a clock set back does not change which turn is the latest;
// fetchAllChatMessages() may then end with a different one.
SqlResult<std::optional<AIChatMessageRecord>> GRDBDataManager::fetchLatestChatMessage(SqliteConnection &db) {
    SqliteStatement q = db.prepare(QStringLiteral("SELECT * FROM ai_chat_messages ORDER BY id DESC LIMIT 1"));
    return firstChat(q);
}
