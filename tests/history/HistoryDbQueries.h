#pragma once

#include <QString>

#include "history/GRDBDataManager.h"

// The first column of the first row of a query on the store's connection, -1 on an error.
inline qint64 scalar(GRDBDataManager &db, const QString &sql) {
    return db.dbQueue()
        ->read([&](SqliteConnection &c) {
            SqliteStatement q = c.prepare(sql);
            return q.step() == SqliteStatement::Step::Row ? SqlResult<qint64>::success(q.int64(0))
                                                          : SqlResult<qint64>::failure(q.error());
        })
        .valueOr(-1);
}
