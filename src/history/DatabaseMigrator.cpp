#include "history/DatabaseMigrator.h"

#include "platform/log/LogPrint.h"

void DatabaseMigrator::registerMigration(const QString &identifier, const QString &sql) {
    m_migrations.append({identifier, sql});
}

SqlResult<QStringList> DatabaseMigrator::appliedIdentifiers(SqliteConnection &db) {
    const SqlStatus table = db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS velqo_migrations (identifier TEXT NOT NULL PRIMARY KEY)"));
    if (!table.ok())
        return SqlResult<QStringList>::failure(table.error());
    SqliteStatement q = db.prepare(QStringLiteral("SELECT identifier FROM velqo_migrations ORDER BY rowid"));
    QStringList ids;
    SqliteStatement::Step s;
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
    for (const Migration &m : m_migrations) {
        if (applied.value().contains(m.identifier))
            continue;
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
