#pragma once

#include <QHashFunctions>
#include <QString>

#include <unordered_map>

#include <functional>
#include <memory>
#include <optional>

#include "history/SqlResult.h"
#include "history/SqliteStatement.h"

struct sqlite3;

// One open SQLite database, closed when it goes out of scope. Not thread-safe on its own:
// callers serialize access (see DatabaseQueue).
class SqliteConnection {
public:
    // Opens (creating if needed) the file in WAL mode with a busy timeout. errorCode: SQLite's
    // primary result code of a failure (SQLITE_NOTADB for a file that is no database).
    static std::unique_ptr<SqliteConnection> open(const QString &path, QString *error,
                                                  int *errorCode = nullptr);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    QString path() const { return m_path; }

    // Statements are kept per connection, keyed by their SQL text, and lent out again on the
    // next prepare of the same text; a text whose statement is still in use is prepared afresh.
    SqliteStatement prepare(const QString &sql);
    int cachedStatementCount() const { return int(m_cache.size()); }
    // Runs SQL text without parameters (schema, pragmas, transaction control).
    SqlStatus execute(const QString &sql);

    // Runs body between BEGIN IMMEDIATE and COMMIT; rolls back when body fails.
    SqlStatus transaction(const std::function<SqlStatus()> &body);

    // Runs an INSERT statement and sets newId to the id of the row it made (untouched when
    // the insert fails).
    SqlStatus insert(SqliteStatement &statement, std::optional<qint64> &newId);

    qint64 lastInsertRowId() const;
    int changes() const;
    QString lastError() const;
    // SQLite's primary result code of the last failed call.
    int lastErrorCode() const;

private:
    struct CachedStatement {
        sqlite3_stmt *stmt = nullptr;
        bool lent = false;
    };
    struct TextHash {
        size_t operator()(const QString &text) const noexcept { return qHash(text); }
    };
    static constexpr size_t kMaxCachedStatements = 64;

    SqliteConnection(sqlite3 *db, QString path);
    sqlite3_stmt *compile(const QString &sql);

    sqlite3 *m_db;
    QString m_path;
    // Node-based: the "lent" flags lent statements point at stay where they are.
    std::unordered_map<QString, CachedStatement, TextHash> m_cache;
};
