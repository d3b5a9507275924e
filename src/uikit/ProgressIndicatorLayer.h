#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

// The spinning fin wheel of the progress overlay: twelve fins clockwise from twelve o'clock;
// every 0.05 s the next fin lights up and fades out over 0.7 s, leaving a trail.
class ProgressIndicatorLayer : public QWidget {
    Q_OBJECT
public:
    ProgressIndicatorLayer(double side, const QColor &color, QWidget *parent = nullptr);
    ~ProgressIndicatorLayer() override;

    bool isRunning() const { return m_isRunning; }
    int fposition() const { return m_fposition; }
    int numFins() const { return m_numFins; }
    QColor color() const { return m_color; }

    void startAnimation();
    void stopAnimation();
    void advancePosition();

    // The opacity fin i has now.
    double finOpacity(int i) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr double kFadeSeconds = 0.7;

    QColor m_color;
    bool m_isRunning = false;
    int m_fposition = 0;
    double m_fadeDownOpacity = 0;
    int m_numFins = 12;
    QList<qint64> m_litAt; // ms on m_clock when each fin was lit; -1: never
    QElapsedTimer m_clock;
    QTimer m_animationTimer;
};
