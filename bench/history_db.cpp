// History database: 100,000 lines inserted in one transaction over ten sessions, then one
// session of 10,000 lines fetched. Prints rows per second, fetch times and peak memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "history/GRDBDataManager.h"

namespace {

constexpr int kSessions = 10;
constexpr int kLinesPerSession = 10000;
constexpr int kFetchRuns = 20;
constexpr int kSingleInserts = 2000;

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TranslationDetailRecord line(qint64 historyId, int i) {
    TranslationDetailRecord d;
    d.historyId = historyId;
    d.timeStr = 1718000000.0 + i;
    d.streamID = i / 10;
    d.sourceText = QStringLiteral("第 %1 句：这是一句识别出来的原文，长度和真实的字幕差不多。").arg(i);
    d.resultText = QStringLiteral("Line %1: a translated sentence about as long as a real subtitle.").arg(i);
    return d;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    GRDBDataManager db(dir.path() + QStringLiteral("/GRDB/history.sqlite"));
    if (!db.dbQueue()) {
        std::fprintf(stderr, "database did not open\n");
        return 1;
    }

    std::vector<qint64> sessions;
    for (int s = 0; s < kSessions; ++s) {
        HistoryRecord r;
        r.title = QStringLiteral("会议翻译");
        r.fileName = QString::number(1718000000 + s) + QStringLiteral(".0");
        r.timeStr = 1718000000.0 + s;
        r.time = QStringLiteral("2024-06-10 12:00:00");
        r.type = 22;
        sessions.push_back(db.insertHistory(r).value_or(0));
    }

    // Interleaved as a live meeting would write them: one line of each session in turn.
    QElapsedTimer t;
    t.start();
    const SqlStatus inserted = db.dbQueue()->write([&](SqliteConnection &c) {
        for (int i = 0; i < kLinesPerSession; ++i) {
            for (qint64 id : sessions) {
                TranslationDetailRecord d = line(id, i);
                const SqlStatus s = d.insert(c);
                if (!s.ok())
                    return s;
            }
        }
        return sqlOk();
    });
    const double insertSeconds = t.nsecsElapsed() / 1e9;
    if (!inserted.ok()) {
        std::fprintf(stderr, "insert failed: %s\n", qPrintable(inserted.error()));
        return 1;
    }
    const int total = kSessions * kLinesPerSession;

    std::vector<double> fetchMs;
    qsizetype fetched = 0;
    for (int run = 0; run < kFetchRuns; ++run) {
        t.restart();
        fetched = db.fetchDetailsByTime(sessions[run % kSessions]).size();
        fetchMs.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(fetchMs.begin(), fetchMs.end());

    // The meeting window's own path: one transaction per line.
    t.restart();
    for (int i = 0; i < kSingleInserts; ++i)
        db.insertDetail(line(sessions[0], kLinesPerSession + i));
    const double singleSeconds = t.nsecsElapsed() / 1e9;

    std::printf("inserted %d lines in one transaction: %.3f s, %.0f rows/s\n", total, insertSeconds,
                total / insertSeconds);
    std::printf("fetched one session of %lld lines (by time, %d runs): median %.2f ms, worst %.2f ms\n",
                static_cast<long long>(fetched), kFetchRuns, fetchMs[fetchMs.size() / 2], fetchMs.back());
    std::printf("inserted %d lines one transaction each: %.0f rows/s\n", kSingleInserts,
                kSingleInserts / singleSeconds);
    std::printf("peak memory: %.1f MiB\n", peakKiB() / 1024.0);
    return 0;
}
