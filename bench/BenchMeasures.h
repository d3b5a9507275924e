#pragma once

// What the page benchmarks measure: CPU time and resident memory of the process, percentiles,
// and how long the UI thread is busy with each event it delivers.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <vector>

#include "PrivateProfile.h"
#include "support/TimedApplication.h"

namespace BenchMeasures {

inline double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double residentMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

inline double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// "--rounds N" on the command line (at least 1), else fallback.
inline int roundsFrom(const QStringList &args, int fallback) {
    int rounds = fallback;
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    return rounds;
}

constexpr double kFrameTargetMs = 16;

// How long a simulated session lasts and how much faster than real time it runs: one result
// per 100 ms of session time. "--minutes M" and "--speed S" on the command line.
struct SessionPace {
    double minutes = 60;
    double speed = 30;

    static SessionPace fromArguments(const QStringList &args) {
        SessionPace pace;
        for (qsizetype i = 1; i + 1 < args.size(); ++i) {
            if (args[i] == "--minutes")
                pace.minutes = std::max(1.0, args[i + 1].toDouble());
            else if (args[i] == "--speed")
                pace.speed = std::max(1.0, args[i + 1].toDouble());
        }
        return pace;
    }
    qint64 results() const { return qint64(minutes * 60 * 10); }
};

// What a run measured.
struct SessionRun {
    qint64 sent = 0;
    double wallSeconds = 0;
    double rssAtStart = 0;
    double rssAfterFirstMinute = 0;
    double rssAtEnd = 0;
    std::vector<double> cpuPerMinute;
};

// Runs a session: step(i) is called for every result i on a thread of its own, at the pace's
// rate, while the UI thread runs its events (timed by app). Returns once the UI thread has
// handled everything the steps handed over.
inline SessionRun runSession(TimedApplication &app, const SessionPace &pace,
                             const std::function<void(qint64)> &step) {
    SessionRun run;
    std::atomic<qint64> sent{0};
    std::mutex sampleLock;
    const qint64 results = pace.results();
    // The bench's own record of the UI thread's events (a few per result) is made and written
    // before the first figure, so that its growth is not counted as the page's.
    app.frames.resize(size_t(results) * 8);
    app.frames.clear();
    run.rssAtStart = residentMb();
    QThread *thread = QThread::create([&] {
        const qint64 periodNs = qint64(100e6 / pace.speed);
        QElapsedTimer clock;
        clock.start();
        double cpuAtMinute = processCpuSeconds();
        for (qint64 i = 0; i < results; ++i) {
            const qint64 early = i * periodNs - clock.nsecsElapsed();
            if (early > 0)
                QThread::usleep(quint64(early / 1000));
            step(i);
            sent = i + 1;
            if ((i + 1) % 600 == 0) {
                const double now = processCpuSeconds();
                std::lock_guard lock(sampleLock);
                run.cpuPerMinute.push_back(now - cpuAtMinute);
                cpuAtMinute = now;
                if (run.cpuPerMinute.size() == 1)
                    run.rssAfterFirstMinute = residentMb();
            }
        }
        // After everything handed over (the main queue keeps order), let the last refresh and
        // paint run, then end.
        QMetaObject::invokeMethod(
            &app, [&app] { QTimer::singleShot(200, &app, &QCoreApplication::quit); }, Qt::QueuedConnection);
    });
    QElapsedTimer wall;
    wall.start();
    app.setRecording(true);
    thread->start();
    app.exec();
    app.setRecording(false);
    thread->wait();
    delete thread;
    run.wallSeconds = double(wall.elapsed()) / 1000.0;
    run.sent = sent.load();
    run.rssAtEnd = residentMb();
    return run;
}

// Prints CPU, memory and UI-thread lines of a run with the targets beside them; returns
// whether both targets were met.
inline bool reportSession(const TimedApplication &app, const SessionPace &pace, const SessionRun &run,
                          const char *unit, double memoryTargetMbPerHour) {
    const double growthPerHour =
        (run.rssAtEnd - run.rssAfterFirstMinute) / std::max(pace.minutes / 60.0 - 1.0 / 60.0, 1.0 / 60.0);
    double cpuMean = 0;
    double cpuMax = 0;
    for (double c : run.cpuPerMinute) {
        cpuMean += c / double(run.cpuPerMinute.size());
        cpuMax = std::max(cpuMax, c);
    }
    const double p99 = percentile(app.frames, 0.99);
    const double longest = app.frames.empty() ? 0 : *std::max_element(app.frames.begin(), app.frames.end());
    const bool memoryMet = growthPerHour < memoryTargetMbPerHour;
    const bool frameMet = p99 < kFrameTargetMs;
    std::printf("  CPU per minute of %s: mean %.3f s, max %.3f s (%.1f %% of one core in real time)\n", unit,
                cpuMean, cpuMax, cpuMean / 60.0 * 100.0);
    std::printf("  resident memory: %.1f MB at start, %.1f MB after the first minute, %.1f MB at the end\n",
                run.rssAtStart, run.rssAfterFirstMinute, run.rssAtEnd);
    std::printf("  memory growth: %.1f MB per hour   (target < %.0f MB per hour: %s)\n", growthPerHour,
                memoryTargetMbPerHour, memoryMet ? "met" : "MISSED");
    std::printf(
        "  UI thread, one event: p99 %.2f ms, longest %.2f ms over %zu events   (target p99 < %.0f ms: %s)\n",
        p99, longest, app.frames.size(), kFrameTargetMs, frameMet ? "met" : "MISSED");
    return memoryMet && frameMet;
}

} // namespace BenchMeasures
