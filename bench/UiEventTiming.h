#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <vector>

// Times every event the UI thread delivers at the outermost level: how long the thread is
// busy before it can draw or take input again. Events of other threads do not count.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        if (m_depth++ > 0 || !m_recording || QThread::currentThread() != thread()) {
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
    // Per thread: events of other threads run their own nesting.
    static inline thread_local int m_depth = 0;
    bool m_recording = false;
};

inline double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}
