/*
 * Steps a fin counter with a timer, about every 83 ms, and derives every fin's opacity from that
 * counter at paint time. Stopping keeps the counter, so the wheel freezes and later resumes where
 * it stood.
 */
#include "uikit/ProgressIndicator.h"

#include <QPainter>

#include "uikit/FinWheel.h"

namespace {
constexpr int kFins = 12;
}

ProgressIndicator::ProgressIndicator(QWidget *parent)
    : QWidget(parent) {
    m_timer.setInterval(1000 / kFins);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kFins;
        update();
    });
}

void ProgressIndicator::startAnimation() {
    if (!m_timer.isActive())
        m_timer.start();
}

void ProgressIndicator::stopAnimation() {
    m_timer.stop();
    update();
}

void ProgressIndicator::setColor(const QColor &c) {
    m_color = c;
    update();
}

void ProgressIndicator::paintEvent(QPaintEvent *) {
    // The fin of the current step is darkest; the ones behind it fade.
    QList<qreal> opacities;
    for (int i = 0; i < kFins; ++i) {
        // Adding kFins keeps the remainder from going negative: at step 2, fin 3 is 11 behind, and
        // its 0.083 is raised to 0.15.
        const int behind = (m_step - i + kFins) % kFins;
        opacities.append(std::max(0.15, 1.0 - qreal(behind) / kFins));
    }
    QPainter p(this);
    FinWheel::paint(p, QRectF(rect()), m_color, opacities);
}
