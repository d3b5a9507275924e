/*
 * Guards one compiled statement through binding, stepping and reading columns. Ownership shows in
 * two pointers: a statement with a lent flag is borrowed from the cache, one without is owned, and
 * a null statement has nothing to release. The first error sticks in m_error and makes step()
 * refuse to run, so a chain of binds needs a single check at the end. To run a statement again,
 * call reset(), then bind, then step.
 */
#include "history/SqliteStatement.h"

#include <sqlite3.h>

#include <cstring>
#include <string_view>

SqliteStatement::SqliteStatement(sqlite3 *db, sqlite3_stmt *stmt, bool *lent)
    : m_db(db)
    , m_stmt(stmt)
    , m_lent(lent) {}

SqliteStatement SqliteStatement::failed(QString error) {
    SqliteStatement s;
    s.m_error = std::move(error);
    return s;
}

SqliteStatement::~SqliteStatement() {
    release();
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
    , m_lent(other.m_lent)
    , m_error(std::move(other.m_error))
    , m_lastText(std::move(other.m_lastText)) {
    // The source must let go, or both destructors would release the same statement and the cache
    // could lend it out while it is still in use here.
    other.m_db = nullptr;
    other.m_stmt = nullptr;
    other.m_lent = nullptr;
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept {
    if (this != &other) {
        // Gives up the statement held so far before taking the new one. The self-check above
        // matters because this would otherwise release the very statement being assigned.
        release();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_lent = other.m_lent;
        m_error = std::move(other.m_error);
        m_lastText = std::move(other.m_lastText);
        other.m_db = nullptr;
        other.m_stmt = nullptr;
        other.m_lent = nullptr;
    }
    return *this;
}

void SqliteStatement::release() {
    if (m_stmt && m_lent) {
        // Back to the cache: no open read left behind, no value kept for the next user.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        *m_lent = false;
    } else if (m_stmt) {
        sqlite3_finalize(m_stmt);
    }
    m_stmt = nullptr;
    m_lent = nullptr;
    m_lastText.clear();
}

void SqliteStatement::noteBind(int rc) {
    // Keeps the first failure: later ones are often just consequences of it.
    if (rc != SQLITE_OK && m_error.isEmpty())
        m_error = QStringLiteral("bind: ") + QString::fromUtf8(sqlite3_errstr(rc));
}

int SqliteStatement::parameterIndex(const char *name) {
    // SQLite numbers parameters from 1, so 0 means not found. The bind that follows then fails on
    // index 0, but the clearer message set here is the one kept.
    const int index = m_stmt ? sqlite3_bind_parameter_index(m_stmt, name) : 0;
    if (index == 0 && m_error.isEmpty())
        m_error = QStringLiteral("no parameter named ") + QString::fromUtf8(name);
    return index;
}

SqliteStatement &SqliteStatement::bind(int index, qint64 value) {
    if (m_stmt)
        noteBind(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, double value) {
    if (m_stmt)
        noteBind(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

SqliteStatement &SqliteStatement::bind(int index, const QString &value) {
    if (m_stmt) {
        const QByteArray utf8 = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because utf8 dies at the
        // end of this block. A null QString is stored as empty text, not as SQL NULL; use
        // bindNull() or an empty optional for that.
        noteBind(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    return *this;
}

SqliteStatement &SqliteStatement::bindNull(int index) {
    if (m_stmt)
        noteBind(sqlite3_bind_null(m_stmt, index));
    return *this;
}

SqliteStatement::Step SqliteStatement::step() {
    if (!m_stmt) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("statement not prepared");
        return Step::Error;
    }
    // A statement with a failed bind must not run, since the unbound parameter would silently
    // count as NULL.
    if (!m_error.isEmpty())
        return Step::Error;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return Step::Row;
    if (rc == SQLITE_DONE)
        return Step::Done;
    m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return Step::Error;
}

bool SqliteStatement::run() {
    Step s;
    while ((s = step()) == Step::Row) {
    }
    return s == Step::Done;
}

// Needed between runs: SQLite rejects binds on a statement that has been stepped but not reset.
// Bindings are cleared too, so all parameters have to be bound again.
void SqliteStatement::reset() {
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    m_error.clear();
}

int SqliteStatement::columnIndex(const char *name) const {
    if (!m_stmt)
        return -1;
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        // Names match case-sensitively, and the first column wins when two share a name.
        if (std::strcmp(sqlite3_column_name(m_stmt, i), name) == 0)
            return i;
    }
    return -1;
}

bool SqliteStatement::isNull(int column) const {
    return column < 0 || sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::int64(int column) const {
    // SQL NULL also reads as 0; optionalInt64() tells the two apart.
    return column < 0 ? 0 : sqlite3_column_int64(m_stmt, column);
}

double SqliteStatement::real(int column) const {
    return column < 0 ? 0 : sqlite3_column_double(m_stmt, column);
}

QString SqliteStatement::text(int column) const {
    if (column < 0)
        return {};
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    if (!bytes)
        return {};
    // The length is asked for after sqlite3_column_text(), since converting the value to text can
    // change its byte count.
    const std::string_view value(bytes, size_t(sqlite3_column_bytes(m_stmt, column)));
    if (size_t(column) >= m_lastText.size())
        m_lastText.resize(size_t(column) + 1);
    LastText &last = m_lastText[size_t(column)];
    // isNull() marks a slot not yet filled. Without it, a first empty text would equal the slot's
    // empty bytes and come back as a null string, like SQL NULL. Rows reading "a", "a", "b" build
    // two strings, the second "a" sharing the first one's data.
    if (last.text.isNull() || last.bytes != value) {
        last.bytes.assign(value);
        last.text = QString::fromUtf8(value.data(), qsizetype(value.size()));
    }
    return last.text;
}

std::optional<qint64> SqliteStatement::optionalInt64(int column) const {
    if (isNull(column))
        return std::nullopt;
    return int64(column);
}

std::optional<QString> SqliteStatement::optionalText(int column) const {
    if (isNull(column))
        return std::nullopt;
    return text(column);
}
