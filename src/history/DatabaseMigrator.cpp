/*
 * Brings a database up to the registered schema steps. migrate() first reads the identifiers
 * recorded in the database, then walks the registered steps in order and runs those not recorded,
 * each in a transaction of its own. A recorded step is skipped, unless it names a table that is
 * now absent. A failure ends the walk with the step's identifier in front of the error, and steps
 * committed before it stay applied.
 */
#include "history/DatabaseMigrator.h"

#include "platform/log/LogPrint.h"

void DatabaseMigrator::registerMigration(const QString &identifier, const QString &sql,
                                         const QString &table) {
    m_migrations.append({identifier, sql, table});
}

// The name comparison is case-sensitive, so the registered table name must be spelled as in its
// CREATE TABLE.
SqlResult<bool> DatabaseMigrator::tableExists(SqliteConnection &db, const QString &table) {
    SqliteStatement q =
        db.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"));
    q.bind(1, table);
    switch (q.step()) {
    case SqliteStatement::Step::Row:
        return SqlResult<bool>::success(true);
    case SqliteStatement::Step::Done:
        return SqlResult<bool>::success(false);
    case SqliteStatement::Step::Error:
        break;
    }
    return SqlResult<bool>::failure(q.error());
}

SqlResult<QStringList> DatabaseMigrator::appliedIdentifiers(SqliteConnection &db) {
    const SqlStatus table = db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS velqo_migrations (identifier TEXT NOT NULL PRIMARY KEY)"));
    if (!table.ok())
        return SqlResult<QStringList>::failure(table.error());
    SqliteStatement q = db.prepare(QStringLiteral("SELECT identifier FROM velqo_migrations ORDER BY rowid"));
    QStringList ids;
    SqliteStatement::Step s;
    // The loop also ends on an error, so the last step is checked before the list counts as
    // complete.
    while ((s = q.step()) == SqliteStatement::Step::Row)
        ids.append(q.text(0));
    if (s == SqliteStatement::Step::Error)
        return SqlResult<QStringList>::failure(q.error());
    return SqlResult<QStringList>::success(ids);
}

SqlStatus DatabaseMigrator::migrate(SqliteConnection &db) const {
    const SqlResult<QStringList> applied = appliedIdentifiers(db);
    if (!applied.ok())
        return SqlStatus::failure(applied.error());
    // The applied list is read once, so an identifier registered twice is tried twice on a new
    // database; the second cannot be recorded against the primary key, and migrate() fails.
    for (const Migration &m : m_migrations) {
        if (applied.value().contains(m.identifier)) {
            // A step without a table name cannot be checked, so its record alone decides.
            if (m.table.isEmpty())
                continue;
            const SqlResult<bool> exists = tableExists(db, m.table);
            if (!exists.ok())
                return SqlStatus::failure(m.identifier + QStringLiteral(": ") + exists.error());
            if (exists.value())
                continue;
            // Recorded as applied, yet its table is gone: make it again.
            const SqlStatus remade = db.transaction([&] { return db.execute(m.sql); });
            if (!remade.ok())
                return SqlStatus::failure(m.identifier + QStringLiteral(": ") + remade.error());
            logPrint(QStringLiteral("数据库表缺失，已重新创建：") + m.table);
            continue;
        }
        const SqlStatus done = db.transaction([&] {
            SqlStatus changed = db.execute(m.sql);
            if (!changed.ok())
                return changed;
            SqliteStatement record =
                db.prepare(QStringLiteral("INSERT INTO velqo_migrations (identifier) VALUES (?)"));
            record.bind(1, m.identifier);
            return record.run() ? sqlOk() : SqlStatus::failure(record.error());
        });
        if (!done.ok())
            return SqlStatus::failure(m.identifier + QStringLiteral(": ") + done.error());
        logPrint(QStringLiteral("数据库迁移完成：") + m.identifier);
    }
    return sqlOk();
}
