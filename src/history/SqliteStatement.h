#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, finalized when it goes out of scope. Values only ever reach SQL
// through bind(); never format them into the statement's text.
//
// A statement lent out of its connection's cache (see SqliteConnection::prepare) is not
// finalized but reset, its bindings cleared, and handed back to the cache when it goes out of
// scope.
class SqliteStatement {
public:
    SqliteStatement() = default;
    // lent: the cache entry's "in use" flag, cleared when this statement is released.
    SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt, bool *lent = nullptr);
    // A statement that could not be prepared: every step() reports the error.
    static SqliteStatement failed(QString error);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }

    // Positional parameters count from 1; named ones include their prefix (":name").
    // A bind that fails is remembered and reported by the next step().
    SqliteStatement &bind(int index, qint64 value);
    SqliteStatement &bind(int index, int value) { return bind(index, qint64(value)); }
    SqliteStatement &bind(int index, double value);
    SqliteStatement &bind(int index, bool value) { return bind(index, qint64(value ? 1 : 0)); }
    SqliteStatement &bind(int index, const QString &value);
    SqliteStatement &bindNull(int index);
    template <typename T> SqliteStatement &bind(int index, const std::optional<T> &value) {
        return value ? bind(index, *value) : bindNull(index);
    }
    template <typename T> SqliteStatement &bind(const char *name, const T &value) {
        return bind(parameterIndex(name), value);
    }

    enum class Step { Row, Done, Error };
    // Advances the statement; Error leaves the message in error().
    Step step();
    // Steps until done; false on error.
    bool run();
    void reset();

    // Columns of the current row, by position or by name. columnIndex gives a name's position
    // (-1 when the name is unknown); an unknown column reads as null. text() hands out the
    // string it made for the row before when a column repeats its text (colours, times, an
    // answer shared by a question's lines): no new string, no new memory for it.
    int columnIndex(const char *name) const;
    // The positions of several names at once: look them up once per query, not once per row.
    template <std::size_t N>
    std::array<int, N> columnIndexes(const std::array<const char *, N> &names) const {
        std::array<int, N> out{};
        for (std::size_t i = 0; i < N; ++i)
            out[i] = columnIndex(names[i]);
        return out;
    }
    bool isNull(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QString text(int column) const;
    std::optional<qint64> optionalInt64(int column) const;
    std::optional<QString> optionalText(int column) const;
    qint64 int64(const char *name) const { return int64(columnIndex(name)); }
    double real(const char *name) const { return real(columnIndex(name)); }
    QString text(const char *name) const { return text(columnIndex(name)); }
    std::optional<qint64> optionalInt64(const char *name) const { return optionalInt64(columnIndex(name)); }
    std::optional<QString> optionalText(const char *name) const { return optionalText(columnIndex(name)); }

    QString error() const { return m_error; }

private:
    int parameterIndex(const char *name);
    void noteBind(int rc);
    void release();

    // The text last read from a column, as SQLite's bytes and as the string made of them.
    struct LastText {
        std::string bytes;
        QString text;
    };

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
    bool *m_lent = nullptr;
    QString m_error;
    mutable std::vector<LastText> m_lastText; // by column position
};
