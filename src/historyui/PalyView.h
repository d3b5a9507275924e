#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The playback bar of the session detail dialog: play/pause icon, elapsed time, progress and
// total time.
class PalyView : public QWidget {
    Q_OBJECT
public:
    explicit PalyView(QWidget *parent = nullptr);

    QPushButton *palyImg() const { return m_palyImg; }
    QProgressBar *progressView() const { return m_progressView; }
    QLabel *timeLab() const { return m_timeLab; }
    QLabel *timeAllLab() const { return m_timeAllLab; }

    // Shows "pasue" while playing, else "paly".
    void showPlaying(bool playing);
    bool showsPlaying() const;
    // fraction from 0 to 1.
    void setProgress(double fraction);
    double progress() const;

    std::function<void()> onPalyClicked;

private:
    QPushButton *m_palyImg;
    QLabel *m_timeLab;
    QProgressBar *m_progressView;
    QLabel *m_timeAllLab;
};
