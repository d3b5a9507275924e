#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "history/SqliteConnection.h"

// Named schema steps applied once each, in the order they were registered. The names of
// applied steps are kept in the database itself (table "velqo_migrations"), each recorded
// in the same transaction as its changes. A step that names the table it creates is checked
// on every migrate: when an applied step's table is gone, its SQL runs again.
class DatabaseMigrator {
public:
    void registerMigration(const QString &identifier, const QString &sql, const QString &table = {});

    // Applies the steps the database lacks; stops at the first that fails.
    SqlStatus migrate(SqliteConnection &db) const;

    // Identifiers already applied to db, in the order they were applied.
    static SqlResult<QStringList> appliedIdentifiers(SqliteConnection &db);

private:
    struct Migration {
        QString identifier;
        QString sql;
        QString table;
    };
    static SqlResult<bool> tableExists(SqliteConnection &db, const QString &table);
    QList<Migration> m_migrations;
};
