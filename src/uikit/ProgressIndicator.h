#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// The spinning, indeterminate progress indicator of the pages: a fin wheel that turns while
// animating and stands still, drawn, while stopped.
class ProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ProgressIndicator(QWidget *parent = nullptr);

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

    void setColor(const QColor &c);
    QColor color() const { return m_color; }

    QSize sizeHint() const override { return {32, 32}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_step = 0;
    QColor m_color = QColor(0, 0, 0, 200);
};
