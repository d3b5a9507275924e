#pragma once

#include <QString>

#include <optional>
#include <utility>

// The outcome of a database call: a value, or the text of the error that stopped it.
template <typename T> class SqlResult {
public:
    static SqlResult success(T value) {
        SqlResult r;
        r.m_value = std::move(value);
        return r;
    }
    static SqlResult failure(QString error) {
        SqlResult r;
        r.m_error = std::move(error);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    const T &value() const { return *m_value; }
    // Moves the value out (only when ok()).
    T take() { return std::move(*m_value); }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    const QString &error() const { return m_error; }

private:
    SqlResult() = default;
    std::optional<T> m_value;
    QString m_error;
};

// A database call that yields nothing but success or an error.
struct SqlDone {};
using SqlStatus = SqlResult<SqlDone>;

inline SqlStatus sqlOk() {
    return SqlStatus::success(SqlDone{});
}
