#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <optional>

// A fin-wheel spinner that can also show determinate progress as a ring with a pie. Each
// step lights one fin at full opacity and lets it fade to fadeDownOpacity over 0.7 s.
class SpinningProgressIndicatorLayer : public QWidget {
    Q_OBJECT
public:
    explicit SpinningProgressIndicatorLayer(QWidget *parent = nullptr);
    ~SpinningProgressIndicatorLayer() override;

    bool isRunning = false;
    bool isDeterminate = false;
    double maxValue = 100;
    double doubleValue = 0;
    int fposition = 0;
    std::optional<QColor> foreColor = QColor(Qt::black);
    qreal fadeDownOpacity = 0;
    int numFins = 12;

    void startAnimation();
    void stopAnimation();
    // One step of the wheel: the next fin lights up.
    void advancePosition();
    // The fin opacities right now, fin 0 first.
    QList<qreal> finOpacities() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintDeterminate(QPainter &p);

    QTimer m_timer;
    QElapsedTimer m_clock;
    QList<qint64> m_litAt; // per fin: when it was lit (ms on m_clock), -1 never
};
