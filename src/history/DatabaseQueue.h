#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "history/SqliteConnection.h"

// Serializes every access to one connection: one read or one write at a time, from any
// thread, each running synchronously on the caller's thread. A write runs inside one
// transaction that commits only when the work reports success. Work must not call back
// into the same queue.
class DatabaseQueue {
public:
    explicit DatabaseQueue(std::unique_ptr<SqliteConnection> connection)
        : m_db(std::move(connection)) {}

    QString path() const { return m_db->path(); }

    // fn(SqliteConnection &) -> SqlResult<T>
    template <typename F> auto read(F &&fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return fn(*m_db);
    }

    template <typename F> auto write(F &&fn) {
        using R = std::invoke_result_t<F, SqliteConnection &>;
        std::lock_guard<std::mutex> lock(m_mutex);
        std::optional<R> out;
        const SqlStatus status = m_db->transaction([&] {
            out.emplace(fn(*m_db));
            return out->ok() ? sqlOk() : SqlStatus::failure(out->error());
        });
        if (!status.ok())
            return R::failure(status.error());
        return std::move(*out);
    }

private:
    std::mutex m_mutex;
    std::unique_ptr<SqliteConnection> m_db;
};
