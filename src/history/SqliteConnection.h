#pragma once

#include <QString>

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
    // Opens (creating if needed) the file in WAL mode with a busy timeout.
    static std::unique_ptr<SqliteConnection> open(const QString &path, QString *error);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    QString path() const { return m_path; }

    SqliteStatement prepare(const QString &sql);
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

private:
    SqliteConnection(sqlite3 *db, QString path);
    sqlite3 *m_db;
    QString m_path;
};
