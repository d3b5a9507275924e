// History database: 100,000 lines inserted in one transaction over ten sessions, then one
// session of 10,000 lines fetched, through the store and, in the same run, through bare SQLite
// (the same table, one prepared insert, one prepared select, plain C strings). Prints both, the
// store's ratios to bare SQLite, and exits non-zero when a target is missed or nothing was
// measured.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <vector>

#include "history/GRDBDataManager.h"

namespace {

constexpr int kSessions = 10;
constexpr int kLinesPerSession = 10000;
constexpr int kFetchRuns = 20;
constexpr int kSingleInserts = 2000;

// Targets: the store's own floor and ceiling, and its cost relative to bare SQLite.
constexpr double kMinInsertRowsPerSecond = 100000;
constexpr double kMinInsertRatio = 0.4;
constexpr double kMaxFetchMs = 20;
constexpr double kMaxFetchRatio = 3;

struct Figures {
    double insertRowsPerSecond = 0;
    double fetchMedianMs = 0;
    double fetchCpuMedianMs = 0; // the thread's own CPU time: steadier on a busy machine
    double fetchWorstMs = 0;
    long long fetchedRows = 0;
};

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

constexpr double kBaseTime = 1718000000.0;
const char *const kTime = "2024-06-10 12:00:00";
const char *const kColor = "#f9f9f9";

// The texts of line i, the same for every session.
std::string sourceText(int i) {
    return "第 " + std::to_string(i) + " 句：这是一句识别出来的原文，长度和真实的字幕差不多。";
}
std::string resultText(int i) {
    return "Line " + std::to_string(i) + ": a translated sentence about as long as a real subtitle.";
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> &v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

Figures measureStore(const QString &path, double &singleRowsPerSecond) {
    Figures f;
    GRDBDataManager db(path);
    if (!db.dbQueue())
        return f;

    std::vector<qint64> sessions;
    for (int s = 0; s < kSessions; ++s) {
        HistoryRecord r;
        r.title = QStringLiteral("会议翻译");
        r.fileName = QString::number(1718000000 + s) + QStringLiteral(".0");
        r.timeStr = kBaseTime + s;
        r.time = QString::fromLatin1(kTime);
        r.type = 22;
        sessions.push_back(db.insertHistory(r).value_or(0));
    }
    QList<TranslationDetailRecord> lines;
    for (int i = 0; i < kLinesPerSession + kSingleInserts; ++i) {
        TranslationDetailRecord d;
        d.time = QString::fromLatin1(kTime);
        d.timeStr = kBaseTime + i;
        d.streamID = i / 10;
        d.sourceText = QString::fromStdString(sourceText(i));
        d.resultText = QString::fromStdString(resultText(i));
        lines.append(d);
    }

    // Interleaved as a live meeting writes them: one line of each session in turn.
    QElapsedTimer t;
    t.start();
    const SqlStatus inserted = db.dbQueue()->write([&](SqliteConnection &c) {
        for (int i = 0; i < kLinesPerSession; ++i) {
            for (qint64 id : sessions) {
                TranslationDetailRecord d = lines[i];
                d.historyId = id;
                const SqlStatus s = d.insert(c);
                if (!s.ok())
                    return s;
            }
        }
        return sqlOk();
    });
    if (!inserted.ok()) {
        std::fprintf(stderr, "store: insert failed: %s\n", qPrintable(inserted.error()));
        return f;
    }
    f.insertRowsPerSecond = kSessions * kLinesPerSession / (t.nsecsElapsed() / 1e9);

    std::vector<double> fetchMs, cpuMs;
    for (int run = 0; run < kFetchRuns; ++run) {
        t.restart();
        const double cpu = threadCpuMs();
        f.fetchedRows = db.fetchDetailsByTime(sessions[run % kSessions]).size();
        cpuMs.push_back(threadCpuMs() - cpu);
        fetchMs.push_back(t.nsecsElapsed() / 1e6);
    }
    f.fetchCpuMedianMs = median(cpuMs);
    f.fetchMedianMs = median(fetchMs);
    f.fetchWorstMs = fetchMs.back();

    // The meeting window's own path: one transaction per line.
    t.restart();
    for (int i = 0; i < kSingleInserts; ++i) {
        TranslationDetailRecord d = lines[kLinesPerSession + i];
        d.historyId = sessions[0];
        db.insertDetail(d);
    }
    singleRowsPerSecond = kSingleInserts / (t.nsecsElapsed() / 1e9);
    return f;
}

bool exec(sqlite3 *db, const char *sql) {
    char *message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "bare: %s: %s\n", sql, message ? message : "?");
    sqlite3_free(message);
    return false;
}

Figures measureBare(const std::string &path) {
    Figures f;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        sqlite3_close_v2(db);
        return f;
    }
    const bool ready =
        exec(db, "PRAGMA journal_mode=WAL") &&
        exec(db, "CREATE TABLE translation_details (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "historyId INTEGER NOT NULL, time TEXT NOT NULL DEFAULT '', timeStr DOUBLE NOT "
                 "NULL DEFAULT 0, sourceText TEXT NOT NULL DEFAULT '', resultText TEXT NOT NULL "
                 "DEFAULT '', sourceColor TEXT NOT NULL DEFAULT '', resultColor TEXT NOT NULL "
                 "DEFAULT '', streamID INTEGER NOT NULL DEFAULT 0, aiResultText TEXT NOT NULL "
                 "DEFAULT '')");
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *select = nullptr;
    if (ready) {
        sqlite3_prepare_v2(db,
                           "INSERT INTO translation_details (historyId, time, timeStr, sourceText, "
                           "resultText, sourceColor, resultColor, streamID, aiResultText) VALUES (?, ?, ?, "
                           "?, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM translation_details WHERE historyId = ? ORDER BY timeStr, id",
                           -1, &select, nullptr);
    }
    std::vector<std::string> sources, results;
    for (int i = 0; i < kLinesPerSession; ++i) {
        sources.push_back(sourceText(i));
        results.push_back(resultText(i));
    }

    bool ok = insert && select;
    QElapsedTimer t;
    t.start();
    ok = ok && exec(db, "BEGIN IMMEDIATE");
    for (int i = 0; ok && i < kLinesPerSession; ++i) {
        for (int s = 1; ok && s <= kSessions; ++s) {
            sqlite3_bind_int64(insert, 1, s);
            sqlite3_bind_text(insert, 2, kTime, -1, SQLITE_STATIC);
            sqlite3_bind_double(insert, 3, kBaseTime + i);
            sqlite3_bind_text(insert, 4, sources[i].data(), int(sources[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 5, results[i].data(), int(results[i].size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, kColor, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 7, kColor, -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 8, i / 10);
            sqlite3_bind_text(insert, 9, "", 0, SQLITE_STATIC);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    }
    ok = ok && exec(db, "COMMIT");
    if (ok) {
        f.insertRowsPerSecond = kSessions * kLinesPerSession / (t.nsecsElapsed() / 1e9);
        std::vector<double> fetchMs, cpuMs;
        for (int run = 0; run < kFetchRuns; ++run) {
            t.restart();
            const double cpu = threadCpuMs();
            long long rows = 0;
            size_t bytes = 0;
            sqlite3_bind_int64(select, 1, run % kSessions + 1);
            while (sqlite3_step(select) == SQLITE_ROW) {
                // Every column read, as the store reads them.
                bytes += size_t(sqlite3_column_int64(select, 0) + sqlite3_column_int64(select, 1));
                for (int c : {2, 4, 5, 6, 7, 9}) {
                    const unsigned char *text = sqlite3_column_text(select, c);
                    bytes += size_t(sqlite3_column_bytes(select, c)) + (text ? text[0] : 0);
                }
                bytes += size_t(sqlite3_column_double(select, 3)) + size_t(sqlite3_column_int64(select, 8));
                ++rows;
            }
            sqlite3_reset(select);
            cpuMs.push_back(threadCpuMs() - cpu);
            fetchMs.push_back(t.nsecsElapsed() / 1e6);
            f.fetchedRows = bytes > 0 ? rows : 0;
        }
        f.fetchCpuMedianMs = median(cpuMs);
        f.fetchMedianMs = median(fetchMs);
        f.fetchWorstMs = fetchMs.back();
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(select);
    sqlite3_close_v2(db);
    return f;
}

bool check(bool met, const char *what) {
    std::printf("  %-58s %s\n", what, met ? "met" : "MISSED");
    return met;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    double singleRowsPerSecond = 0;
    const Figures store =
        measureStore(dir.path() + QStringLiteral("/GRDB/history.sqlite"), singleRowsPerSecond);
    const Figures bare = measureBare((dir.path() + QStringLiteral("/bare.sqlite")).toStdString());

    const int total = kSessions * kLinesPerSession;
    std::printf("%d lines inserted in one transaction, then one session of %d lines fetched by time "
                "(median of %d runs)\n",
                total, kLinesPerSession, kFetchRuns);
    std::printf("%-12s %14s %14s %12s %12s %8s\n", "", "insert rows/s", "fetch median", "fetch worst",
                "fetch CPU", "rows");
    for (const auto &[name, f] : {std::pair{"store", store}, std::pair{"bare SQLite", bare}})
        std::printf("%-12s %14.0f %11.2f ms %9.2f ms %9.2f ms %8lld\n", name, f.insertRowsPerSecond,
                    f.fetchMedianMs, f.fetchWorstMs, f.fetchCpuMedianMs, f.fetchedRows);
    const bool measured = store.fetchedRows == kLinesPerSession && bare.fetchedRows == kLinesPerSession &&
                          store.insertRowsPerSecond > 0 && bare.insertRowsPerSecond > 0;
    if (!measured) {
        std::fprintf(stderr, "nothing measured: an insert or a fetch failed\n");
        return 1;
    }
    const double insertRatio = store.insertRowsPerSecond / bare.insertRowsPerSecond;
    const double fetchRatio = store.fetchMedianMs / bare.fetchMedianMs;
    std::printf("store / bare SQLite: inserts %.2f x the rate, fetch %.2f x the time\n", insertRatio,
                fetchRatio);
    std::printf("%d lines one transaction each (store): %.0f rows/s\n", kSingleInserts, singleRowsPerSecond);
    std::printf("peak memory: %.1f MiB\n", peakKiB() / 1024.0);

    std::printf("targets:\n");
    bool met = check(store.insertRowsPerSecond >= kMinInsertRowsPerSecond, "inserts >= 100,000 rows/s");
    met = check(insertRatio >= kMinInsertRatio, "inserts >= 0.4 x bare SQLite") && met;
    met = check(store.fetchMedianMs < kMaxFetchMs, "fetch median < 20 ms") && met;
    met = check(fetchRatio <= kMaxFetchRatio, "fetch <= 3 x bare SQLite") && met;
    return met ? 0 : 1;
}
