#pragma once

// What the page benchmarks measure: CPU time and resident memory of the process, percentiles,
// and how long the UI thread is busy with each event it delivers.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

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

// Times every event the UI thread delivers at the outermost level: how long the thread is
// busy before it can draw or take input again.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        if (m_depth++ > 0 || !m_recording) {
            const bool handled = QApplication::notify(receiver, event);
            --m_depth;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        --m_depth;
        return handled;
    }
    void setRecording(bool on) { m_recording = on; }
    std::vector<double> frames;

private:
    int m_depth = 0;
    bool m_recording = false;
};

} // namespace BenchMeasures
