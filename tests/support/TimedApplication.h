#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <vector>

// Times every event the UI thread delivers at the outermost level: how long the thread is
// busy before it can draw or take input again. Benchmarks record while setRecording(true).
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
