// History database: 100,000 lines inserted in one transaction over ten sessions, then one
// session of 10,000 lines fetched, through the store and through bare SQLite (the same table, one
// prepared insert, one prepared select, plain C strings). The two sides run interleaved on one
// pinned core: each round builds a fresh database of each (in turns) and then fetches from both
// in turns, the side that goes first swapped every round; three rounds by default (--rounds).
// Prints every round, min/median/max of the store's ratios to bare SQLite, and exits 1 when a
// target is missed, 2 when nothing was measured.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sched.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

#include "history/GRDBDataManager.h"

namespace {

constexpr int kSessions = 10;
constexpr int kLinesPerSession = 10000;
// Runs go through the sessions modulo kSessions, so 20 runs over 10 sessions read each session
// twice on either side.
constexpr int kFetchRuns = 20; // per side and round
// StoreSide builds this many lines beyond those of the bulk insert, so the one-line transactions
// have texts of their own: indexes 10,000 to 11,999.
constexpr int kSingleInserts = 2000;

// Targets: the store's own floor and ceiling, and its cost relative to bare SQLite.
constexpr double kMinInsertRowsPerSecond = 100000;
// A ratio of rates, so higher is better: if bare SQLite inserts 300,000 rows/s, the store needs at
// least 150,000.
constexpr double kMinInsertRatio = 0.5;
constexpr double kMaxFetchMs = 20;
// A ratio of times, so lower is better: against a bare fetch of 10 ms the store may take up to 15
// ms.
constexpr double kMaxFetchRatio = 1.5;

// Line i is stamped kBaseTime + i on both sides, so times within a session are distinct and
// ordering by timeStr gives back the insertion order.
constexpr double kBaseTime = 1718000000.0;
const char *const kTime = "2024-06-10 12:00:00";
const char *const kColor = "#f9f9f9";

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in KiB. It is the peak of the whole process, so it covers both sides
    // and all rounds run so far.
    return usage.ru_maxrss;
}

// The texts of line i, the same for every session.
std::string sourceText(int i) {
    return "第 " + std::to_string(i) + " 句：这是一句识别出来的原文，长度和真实的字幕差不多。";
}
std::string resultText(int i) {
    return "Line " + std::to_string(i) + ": a translated sentence about as long as a real subtitle.";
}

// CPU time of the calling thread only; work done on other threads does not count. 2 s and
// 500,000,000 ns give 2500 ms.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    // With an even count this is the upper of the two middle values, not their mean: 20 fetches
    // give index 10, the eleventh smallest. Empty input gives 0.
    return v.empty() ? 0 : v[v.size() / 2];
}

// One side of the comparison: a fresh database with the lines inserted, then fetches.
class Side {
public:
    virtual ~Side() = default;
    // Inserts every line; rows per second, 0 on failure.
    virtual double insertAll() = 0;
    // Fetches one session; the rows read, -1 on failure.
    virtual long long fetch(int session) = 0;
};

// insertAll must run once, before fetch and singleInserts: it fills m_sessions and m_lines, which
// both of them index.
class StoreSide : public Side {
public:
    explicit StoreSide(const QString &path)
        : m_db(path) {}

    double insertAll() override {
        if (!m_db.dbQueue())
            return 0;
        for (int s = 0; s < kSessions; ++s) {
            HistoryRecord r;
            r.title = QStringLiteral("会议翻译");
            r.fileName = QString::number(1718000000 + s) + QStringLiteral(".0");
            r.timeStr = kBaseTime + s;
            r.time = QString::fromLatin1(kTime);
            r.type = 22;
            // The ids the store hands out are kept in session order, so fetch can turn a session
            // index from 0 to 9 into a historyId.
            m_sessions.push_back(m_db.insertHistory(r).value_or(0));
        }
        // Lines are built before the timer starts, so making strings stays out of the wall-clock
        // rate.
        for (int i = 0; i < kLinesPerSession + kSingleInserts; ++i) {
            TranslationDetailRecord d;
            d.time = QString::fromLatin1(kTime);
            d.timeStr = kBaseTime + i;
            d.streamID = i / 10;
            d.sourceText = QString::fromStdString(sourceText(i));
            d.resultText = QString::fromStdString(resultText(i));
            d.sourceColor = d.resultColor = QString::fromLatin1(kColor);
            m_lines.append(d);
        }
        // Interleaved as a live meeting writes them: one line of each session in turn.
        QElapsedTimer t;
        t.start();
        const SqlStatus inserted = m_db.dbQueue()->write([&](SqliteConnection &c) {
            for (int i = 0; i < kLinesPerSession; ++i) {
                for (qint64 id : m_sessions) {
                    // A copy, because the same line goes into all ten sessions and only historyId
                    // differs between them.
                    TranslationDetailRecord d = m_lines[i];
                    d.historyId = id;
                    // The first failing insert ends the callback with its status, which makes
                    // insertAll report 0 after the message below.
                    const SqlStatus s = d.insert(c);
                    if (!s.ok())
                        return s;
                }
            }
            return sqlOk();
        });
        if (!inserted.ok()) {
            std::fprintf(stderr, "store: insert failed: %s\n", qPrintable(inserted.error()));
            return 0;
        }
        // Rows over seconds: 100,000 rows in 0.5 s give 200,000 rows/s.
        return kSessions * kLinesPerSession / (double(t.nsecsElapsed()) / 1e9);
    }

    long long fetch(int session) override {
        return m_db.fetchDetailsByTime(m_sessions.at(size_t(session))).size();
    }

    // The meeting window's own path: one transaction per line.
    double singleInserts() {
        // Runs after insertAll, and after the fetches too: its 2,000 rows all go to the first
        // session, which would then hold more rows in the store than in the bare database.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kSingleInserts; ++i) {
            TranslationDetailRecord d = m_lines[kLinesPerSession + i];
            d.historyId = m_sessions[0];
            m_db.insertDetail(d);
        }
        return kSingleInserts / (double(t.nsecsElapsed()) / 1e9);
    }

private:
    GRDBDataManager m_db;
    std::vector<qint64> m_sessions;
    QList<TranslationDetailRecord> m_lines;
};

// SQLite allocates the message only on an error, and it has to be released with sqlite3_free. The
// text is printed first because the pointer is dead afterwards.
bool exec(sqlite3 *db, const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "bare: %s: %s\n", sql, message ? message : "?");
    sqlite3_free(message);
    return false;
}

// If any step of the constructor fails, the statements stay null and insertAll returns 0, so a
// broken setup shows up as a failed insert.
class BareSide : public Side {
public:
    explicit BareSide(const std::string &path) {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK)
            return;
        // The && chain stops at the first statement that fails, and exec has then already printed
        // which one.
        const bool ready =
            exec(m_db, "PRAGMA journal_mode=WAL") && exec(m_db, "PRAGMA synchronous=NORMAL") &&
            exec(m_db, "CREATE TABLE translation_details (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "historyId INTEGER NOT NULL, time TEXT NOT NULL DEFAULT '', timeStr DOUBLE NOT "
                       "NULL DEFAULT 0, sourceText TEXT NOT NULL DEFAULT '', resultText TEXT NOT NULL "
                       "DEFAULT '', sourceColor TEXT NOT NULL DEFAULT '', resultColor TEXT NOT NULL "
                       "DEFAULT '', streamID INTEGER NOT NULL DEFAULT 0, aiResultText TEXT NOT NULL "
                       "DEFAULT '')");
        if (!ready)
            return;
        sqlite3_prepare_v2(m_db,
                           "INSERT INTO translation_details (historyId, time, timeStr, sourceText, "
                           "resultText, sourceColor, resultColor, streamID, aiResultText) VALUES (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?)",
                           -1, &m_insert, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT * FROM translation_details WHERE historyId = ? ORDER BY timeStr, id",
                           -1, &m_select, nullptr);
        // Built once here and kept as members: the inserts bind pointers into these strings, so
        // they must stay unchanged while the statement uses them.
        for (int i = 0; i < kLinesPerSession; ++i) {
            m_sources.push_back(sourceText(i));
            m_results.push_back(resultText(i));
        }
    }
    ~BareSide() override {
        // Statements go before the connection they belong to. All three calls accept null, which
        // covers a constructor that returned early.
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_select);
        sqlite3_close_v2(m_db);
    }

    double insertAll() override {
        bool ok = m_insert && m_select;
        QElapsedTimer t;
        t.start();
        // IMMEDIATE takes the write lock at once instead of at the first insert. After a failure
        // nothing is committed, and closing the connection rolls the open transaction back.
        ok = ok && exec(m_db, "BEGIN IMMEDIATE");
        for (int i = 0; ok && i < kLinesPerSession; ++i) {
            // Sessions are numbered from 1 here, while fetch takes them from 0 and adds one.
            for (int s = 1; ok && s <= kSessions; ++s) {
                sqlite3_bind_int64(m_insert, 1, s);
                // SQLITE_STATIC makes SQLite use the pointer without copying, which holds because
                // the constants and the member strings outlive the statement.
                sqlite3_bind_text(m_insert, 2, kTime, -1, SQLITE_STATIC);
                sqlite3_bind_double(m_insert, 3, kBaseTime + i);
                // The length is in bytes of UTF-8, not characters, which matters for the Chinese
                // source text.
                sqlite3_bind_text(m_insert, 4, m_sources[size_t(i)].data(), int(m_sources[size_t(i)].size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(m_insert, 5, m_results[size_t(i)].data(), int(m_results[size_t(i)].size()),
                                  SQLITE_STATIC);
                sqlite3_bind_text(m_insert, 6, kColor, -1, SQLITE_STATIC);
                sqlite3_bind_text(m_insert, 7, kColor, -1, SQLITE_STATIC);
                sqlite3_bind_int64(m_insert, 8, i / 10);
                sqlite3_bind_text(m_insert, 9, "", 0, SQLITE_STATIC);
                ok = sqlite3_step(m_insert) == SQLITE_DONE;
                // A stepped statement must be reset before it takes new values; otherwise the next
                // binds fail with SQLITE_MISUSE.
                sqlite3_reset(m_insert);
            }
        }
        ok = ok && exec(m_db, "COMMIT");
        return ok ? kSessions * kLinesPerSession / (double(t.nsecsElapsed()) / 1e9) : 0;
    }

    long long fetch(int session) override {
        long long rows = 0;
        size_t bytes = 0;
        sqlite3_bind_int64(m_select, 1, session + 1);
        // The loop ends on an error as well as on the last row. A fetch cut short returns fewer
        // rows, which the exact row count in main can tell apart.
        while (sqlite3_step(m_select) == SQLITE_ROW) {
            // Every column read, as the store reads them.
            bytes += size_t(sqlite3_column_int64(m_select, 0) + sqlite3_column_int64(m_select, 1));
            for (int c : {2, 4, 5, 6, 7, 9}) {
                // The text is asked for before its byte count, since column_text may convert the
                // value and the count must describe the converted form.
                const unsigned char *text = sqlite3_column_text(m_select, c);
                bytes += size_t(sqlite3_column_bytes(m_select, c)) + (text ? text[0] : 0);
            }
            bytes += size_t(sqlite3_column_double(m_select, 3)) + size_t(sqlite3_column_int64(m_select, 8));
            ++rows;
        }
        sqlite3_reset(m_select);
        // Ids start at 1, so one row is enough to make the sum positive; a session without rows
        // gives -1 rather than 0.
        return bytes > 0 ? rows : -1;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_select = nullptr;
    std::vector<std::string> m_sources, m_results;
};

// Index 0 is the store and 1 is bare SQLite in every array. The ratios divide store by bare, so
// above 1 means faster for inserts but slower for fetches. They mean something only for a round
// that main accepted as measured.
struct Round {
    double insertRows[2] = {0, 0};    // store, bare: rows per second of wall time
    double insertCpuRows[2] = {0, 0}; // rows per second of the inserting thread's CPU time
    std::vector<double> fetchMs[2], fetchCpuMs[2];
    long long fetchedRows[2] = {0, 0};
    double singleRowsPerSecond = 0;
    double insertRatio() const { return insertRows[0] / insertRows[1]; }
    double insertCpuRatio() const { return insertCpuRows[0] / insertCpuRows[1]; }
    double fetchRatio() const { return median(fetchMs[0]) / median(fetchMs[1]); }
    double fetchCpuRatio() const { return median(fetchCpuMs[0]) / median(fetchCpuMs[1]); }
};

// One round: the store is side 0, bare SQLite side 1; storeFirst says which goes first, in the
// inserts and in every pair of fetches.
Round runRound(const QString &folder, bool storeFirst) {
    Round r;
    // Both databases are closed when this function returns, before main's temporary folder is
    // removed.
    StoreSide store(folder + QStringLiteral("/GRDB/history.sqlite"));
    BareSide bare((folder + QStringLiteral("/bare.sqlite")).toStdString());
    Side *sides[2] = {&store, &bare};
    // Holds side indexes in running order: {0, 1} when the store starts, {1, 0} otherwise. Results
    // are still filed by side.
    const int order[2] = {storeFirst ? 0 : 1, storeFirst ? 1 : 0};
    for (int side : order) {
        const double cpu = threadCpuMs();
        r.insertRows[side] = sides[side]->insertAll();
        // The floor of 1e-9 s keeps the division finite if the clock shows no progress.
        r.insertCpuRows[side] = kSessions * kLinesPerSession / std::max(1e-9, (threadCpuMs() - cpu) / 1e3);
    }
    // Returning here leaves fetchedRows at 0, which main recognises as a round that measured
    // nothing.
    if (r.insertRows[0] <= 0 || r.insertRows[1] <= 0)
        return r;
    for (int run = 0; run < kFetchRuns; ++run) {
        for (int side : order) {
            QElapsedTimer t;
            t.start();
            const double cpu = threadCpuMs();
            // Overwritten by each run, so the count that remains is that of the last fetch, run 19
            // on session 9.
            r.fetchedRows[side] = sides[side]->fetch(run % kSessions);
            r.fetchCpuMs[side].push_back(threadCpuMs() - cpu);
            r.fetchMs[side].push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    r.singleRowsPerSecond = store.singleInserts();
    return r;
}

bool check(bool met, const char *what) {
    std::printf("  %-58s %s\n", what, met ? "met" : "MISSED");
    return met;
}

struct Spread {
    double min, median, max;
};
// The input must not be empty. main ensures this: at least one round runs, and a failed round
// exits before the summary.
Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    int rounds = 3;
    const QStringList args = app.arguments();
    // Stopping one short of the end keeps args[i + 1] valid, so a trailing --rounds without a
    // value is ignored. Text that is not a number converts to 0 and is raised to 1.
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    // Both sides on the core this starts on, so that neither gets a faster or an idler one.
    cpu_set_t one;
    CPU_ZERO(&one);
    const int core = sched_getcpu();
    CPU_SET(core, &one);
    // Pid 0 means the calling thread; threads started later inherit the mask, so this comes before
    // any database is opened. A failure is not fatal, only shown in the heading.
    const bool pinned = sched_setaffinity(0, sizeof one, &one) == 0;

    std::printf(
        "%d lines inserted in one transaction, then one session of %d lines fetched by time, %d fetches "
        "a side and round, the sides in turns (%s)\n",
        kSessions * kLinesPerSession, kLinesPerSession, kFetchRuns,
        pinned ? qPrintable(QStringLiteral("pinned to core %1").arg(core)) : "not pinned");
    std::printf("%-24s %14s %14s %14s %12s %8s\n", "", "insert rows/s", "(of CPU time)", "fetch median",
                "fetch CPU", "rows");
    // storeInsertCpu holds rows per second, unlike the two fetch vectors beside it, which hold
    // milliseconds.
    std::vector<double> insertRatios, insertCpuRatios, fetchRatios, fetchCpuRatios, storeFetchCpu,
        bareFetchCpu, storeInsertCpu;
    for (int round = 0; round < rounds; ++round) {
        // A new folder each round, deleted at the end of the iteration, so no round meets the
        // files of an earlier one.
        QTemporaryDir dir;
        const bool storeFirst = round % 2 == 0;
        const Round r = runRound(dir.path(), storeFirst);
        // The bare insert needs no test of its own: if it fails, runRound skips the fetches and
        // both row counts stay 0.
        const bool measured = r.fetchedRows[0] == kLinesPerSession && r.fetchedRows[1] == kLinesPerSession &&
                              r.insertRows[0] > 0;
        if (!measured) {
            std::fprintf(stderr, "nothing measured: an insert or a fetch failed\n");
            return 2;
        }
        for (int side : {0, 1}) {
            // The comparison marks the side that went first: in round 2 storeFirst is false, so it
            // holds for side 1, bare SQLite.
            const QString name = QStringLiteral("round %1 %2%3")
                                     .arg(round + 1)
                                     .arg(side == 0 ? QStringLiteral("store") : QStringLiteral("bare SQLite"))
                                     .arg((side == 0) == storeFirst ? QStringLiteral(" (1st)") : QString());
            std::printf("%-24s %14.0f %14.0f %11.2f ms %9.2f ms %8lld\n", qPrintable(name),
                        r.insertRows[side], r.insertCpuRows[side], median(r.fetchMs[side]),
                        median(r.fetchCpuMs[side]), r.fetchedRows[side]);
        }
        std::printf("%-24s inserts %.2f x the rate (CPU %.2f x), fetch %.2f x the time (CPU %.2f x); %.0f "
                    "single-line transactions/s\n",
                    "  store / bare", r.insertRatio(), r.insertCpuRatio(), r.fetchRatio(), r.fetchCpuRatio(),
                    r.singleRowsPerSecond);
        insertRatios.push_back(r.insertRatio());
        insertCpuRatios.push_back(r.insertCpuRatio());
        fetchRatios.push_back(r.fetchRatio());
        fetchCpuRatios.push_back(r.fetchCpuRatio());
        storeFetchCpu.push_back(median(r.fetchCpuMs[0]));
        bareFetchCpu.push_back(median(r.fetchCpuMs[1]));
        storeInsertCpu.push_back(r.insertCpuRows[0]);
    }
    const Spread insert = spread(insertRatios), insertCpu = spread(insertCpuRatios),
                 fetch = spread(fetchRatios), fetchCpu = spread(fetchCpuRatios);
    std::printf("over %d rounds, store / bare SQLite (min, median, max):\n", rounds);
    std::printf("  inserts      %.2f x, %.2f x, %.2f x the rate\n", insert.min, insert.median, insert.max);
    std::printf("  inserts CPU  %.2f x, %.2f x, %.2f x the rate\n", insertCpu.min, insertCpu.median,
                insertCpu.max);
    std::printf("  fetch        %.2f x, %.2f x, %.2f x the time\n", fetch.min, fetch.median, fetch.max);
    std::printf("  fetch CPU    %.2f x, %.2f x, %.2f x the time\n", fetchCpu.min, fetchCpu.median,
                fetchCpu.max);
    std::printf("  store fetch CPU median %.2f ms (bare %.2f ms)\n", median(storeFetchCpu),
                median(bareFetchCpu));
    std::printf("peak memory: %.1f MiB\n", double(peakKiB()) / 1024.0);

    // Judged on the threads' own CPU time: on a shared machine the wall clock measures the
    // other programs as much as this one (both are printed).
    std::printf("targets (medians of the rounds, by CPU time):\n");
    bool met = check(median(storeInsertCpu) >= kMinInsertRowsPerSecond, "inserts >= 100,000 rows/s");
    // check stands left of && so that it runs and prints its line even when an earlier target was
    // missed.
    met = check(insertCpu.median >= kMinInsertRatio, "inserts >= 0.5 x bare SQLite") && met;
    met = check(median(storeFetchCpu) < kMaxFetchMs, "fetch median < 20 ms") && met;
    met = check(fetchCpu.median <= kMaxFetchRatio, "fetch <= 1.5 x bare SQLite") && met;
    return met ? 0 : 1;
}
