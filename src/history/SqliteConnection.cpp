/*
 * Wraps one SQLite handle and the statements compiled on it. open() hands out a connection only
 * once WAL mode is confirmed; after that, prepare() lends statements from a cache keyed by SQL
 * text, and execute() runs plain SQL, including the control statements transaction() needs. A lent
 * statement points at a flag inside the cache, so statements must be gone before their connection
 * is destroyed.
 */
#include "history/SqliteConnection.h"

#include <sqlite3.h>

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path, QString *error,
                                                         int *errorCode) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        // The low byte is the primary code: an extended code such as 266 (a read I/O error)
        // becomes 10, the general I/O error.
        if (errorCode)
            *errorCode = rc & 0xff;
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close_v2(db);
        return nullptr;
    }
    std::unique_ptr<SqliteConnection> c(new SqliteConnection(db, path));
    // Set before the WAL switch, which needs a lock: if another connection holds it, SQLite
    // retries for up to 5 seconds before reporting busy.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    // journal_mode answers with a row: read it to know the mode really changed.
    SqliteStatement wal = c->prepare(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (wal.step() != SqliteStatement::Step::Row || wal.text(0).compare("wal", Qt::CaseInsensitive) != 0) {
        if (error)
            *error = QStringLiteral("cannot switch to WAL: ") +
                     (wal.error().isEmpty() ? wal.text(0) : wal.error());
        if (errorCode)
            *errorCode = c->lastErrorCode();
        return nullptr;
    }
    // In WAL mode a commit is then written to the WAL without waiting for the disk; the WAL
    // is synced at each checkpoint. A crash of the app loses nothing committed; a crash of the
    // machine may lose the last commits, never the database's consistency.
    c->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    return c;
}

SqliteConnection::SqliteConnection(sqlite3 *db, QString path)
    : m_db(db)
    , m_path(std::move(path)) {}

SqliteConnection::~SqliteConnection() {
    // Cached statements belong to the connection and go before the handle. One still lent out
    // would be finalized here under its holder.
    for (auto &entry : m_cache)
        sqlite3_finalize(entry.second.stmt);
    sqlite3_close_v2(m_db);
}

sqlite3_stmt *SqliteConnection::compile(const QString &sql) {
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in the text is compiled, as the tail pointer is not requested. Use
    // execute() for several statements separated by semicolons.
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

SqliteStatement SqliteConnection::prepare(const QString &sql) {
    const auto found = m_cache.find(sql);
    // A lent statement cannot be shared: a second user would reset the first one's cursor and
    // overwrite its bindings.
    if (found != m_cache.end() && !found->second.lent) {
        found->second.lent = true;
        return SqliteStatement(m_db, found->second.stmt, &found->second.lent);
    }
    sqlite3_stmt *stmt = compile(sql);
    if (!stmt)
        return SqliteStatement::failed(lastError());
    // These statements get no flag, so they are finalized on release. Nothing is evicted: once 64
    // texts are cached, a 65th is compiled again at each prepare.
    if (found != m_cache.end() || m_cache.size() >= kMaxCachedStatements)
        return SqliteStatement(m_db, stmt);
    CachedStatement &entry = m_cache[sql];
    entry.stmt = stmt;
    entry.lent = true;
    return SqliteStatement(m_db, stmt, &entry.lent);
}

SqlStatus SqliteConnection::execute(const QString &sql) {
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return sqlOk();
    const QString error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(message);
    return SqlStatus::failure(error);
}

SqlStatus SqliteConnection::transaction(const std::function<SqlStatus()> &body) {
    // IMMEDIATE takes the write lock up front, so body does not start and then fail on a lock
    // upgrade. Transactions do not nest: an inner BEGIN fails and its error is returned without
    // running the inner body.
    SqlStatus begin = execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (!begin.ok())
        return begin;
    SqlStatus result = body();
    if (result.ok()) {
        SqlStatus commit = execute(QStringLiteral("COMMIT"));
        if (commit.ok())
            return result;
        // A failed COMMIT can leave the transaction open, so its error replaces the body's success
        // and control falls through to the rollback.
        result = commit;
    }
    // A failed statement may already have ended the transaction; ROLLBACK then fails harmlessly.
    if (!sqlite3_get_autocommit(m_db))
        execute(QStringLiteral("ROLLBACK"));
    return result;
}

SqlStatus SqliteConnection::insert(SqliteStatement &statement, std::optional<qint64> &newId) {
    if (!statement.run())
        return SqlStatus::failure(statement.error());
    // Read at once, because the next insert on this connection replaces the id.
    newId = lastInsertRowId();
    return sqlOk();
}

qint64 SqliteConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int SqliteConnection::changes() const {
    return sqlite3_changes(m_db);
}

int SqliteConnection::lastErrorCode() const {
    return sqlite3_errcode(m_db) & 0xff;
}

QString SqliteConnection::lastError() const {
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}
