/*
 * Animates the wheel by time stamps rather than stored opacities. Each timer step moves the
 * position on and records in m_litAt when that fin was lit; painting turns the age of each stamp
 * into an opacity. The fade therefore depends on the clock and not on how often the widget is
 * repainted.
 */
#include "uikit/ProgressIndicatorLayer.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

// m_litAt takes its length from m_numFins, which works because m_numFins is declared, and so
// initialised, before it.
ProgressIndicatorLayer::ProgressIndicatorLayer(double side, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_litAt(m_numFins, -1) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(qRound(side), qRound(side));
    m_clock.start();
    m_animationTimer.setInterval(50);
    connect(&m_animationTimer, &QTimer::timeout, this, &ProgressIndicatorLayer::advancePosition);
}

ProgressIndicatorLayer::~ProgressIndicatorLayer() {
    stopAnimation();
}

void ProgressIndicatorLayer::startAnimation() {
    show();
    m_isRunning = true;
    m_fposition = m_numFins - 1; // the first step lights fin 0
    update();
    m_animationTimer.start();
    advancePosition(); // the timer fires at once, then every 0.05 s
}

void ProgressIndicatorLayer::stopAnimation() {
    m_isRunning = false;
    m_animationTimer.stop();
    update();
}

void ProgressIndicatorLayer::advancePosition() {
    m_fposition = (m_fposition + 1) % m_numFins;
    m_litAt[m_fposition] = m_clock.elapsed();
    update();
}

double ProgressIndicatorLayer::finOpacity(int i) const {
    if (i < 0 || i >= m_numFins || m_litAt[i] < 0)
        return m_fadeDownOpacity;
    // A fin lit 350 ms ago gets 1 - 0.35 / 0.7 = 0.5; from 700 ms on the lower bound holds.
    const double since = (m_clock.elapsed() - m_litAt[i]) / 1000.0;
    return std::max(m_fadeDownOpacity, 1.0 - since / kFadeSeconds);
}

void ProgressIndicatorLayer::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double S = std::min(width(), height());
    const double finW = 0.095 * S;
    // The outer fin end lies at 1.63 × 0.3 S = 0.489 S, just inside the half side of the widget.
    const double finH = 0.3 * S;
    // Each fin lies along its spoke between 0.63 and 1.63 fin lengths from the centre.
    const QRectF fin(-finW / 2, -1.63 * finH, finW, finH);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < m_numFins; ++i) {
        painter.save();
        painter.rotate(360.0 * i / m_numFins);
        QColor c = m_color;
        c.setAlphaF(c.alphaF() * finOpacity(i));
        painter.setBrush(c);
        painter.drawRoundedRect(fin, finW / 2, finW / 2);
        painter.restore();
    }
}
