/*
 * Draws either a fading fin wheel or a ring with a pie, chosen at each paint by isDeterminate. For
 * the wheel, timer steps stamp the lit fin in m_litAt and finOpacities turns the stamps into a
 * trail. The settings are plain public fields, so changing one schedules no repaint; the owner has
 * to call update() if the change should show at once.
 */
#include "uikit/SpinningProgressIndicatorLayer.h"

#include <QPainter>
#include <QPainterPath>

#include "uikit/FinWheel.h"

namespace {
constexpr qreal kTickFadeMs = 700;
}

SpinningProgressIndicatorLayer::SpinningProgressIndicatorLayer(QWidget *parent)
    : QWidget(parent) {
    m_clock.start();
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &SpinningProgressIndicatorLayer::advancePosition);
}

SpinningProgressIndicatorLayer::~SpinningProgressIndicatorLayer() {
    foreColor.reset();
    stopAnimation();
}

void SpinningProgressIndicatorLayer::startAnimation() {
    isRunning = true;
    // The first step lights fin 0.
    fposition = numFins - 1;
    update();
    m_timer.start();
    advancePosition();
}

void SpinningProgressIndicatorLayer::stopAnimation() {
    isRunning = false;
    m_timer.stop();
    update();
}

void SpinningProgressIndicatorLayer::advancePosition() {
    // Without fins the remainder below would divide by zero.
    if (numFins <= 0)
        return;
    fposition = (fposition + 1) % numFins;
    // numFins may be changed from outside, so the stamps are rebuilt to match before being
    // indexed; the old trail is lost.
    if (m_litAt.size() != numFins)
        m_litAt = QList<qint64>(numFins, -1);
    m_litAt[fposition] = m_clock.elapsed();
    update();
}

QList<qreal> SpinningProgressIndicatorLayer::finOpacities() const {
    QList<qreal> out;
    const qint64 now = m_clock.elapsed();
    for (int i = 0; i < numFins; ++i) {
        // Fins without a stamp yet, as before the first step, count as never lit.
        const qint64 lit = i < m_litAt.size() ? m_litAt.at(i) : -1;
        qreal o = fadeDownOpacity;
        if (lit >= 0) {
            // With fadeDownOpacity 0.2, a fin lit 350 ms ago has t = 0.5 and opacity 1 - 0.8 × 0.5
            // = 0.6.
            const qreal t = std::clamp<qreal>((now - lit) / kTickFadeMs, 0, 1);
            o = 1 + (fadeDownOpacity - 1) * t;
        }
        out.append(o);
    }
    return out;
}

void SpinningProgressIndicatorLayer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (isDeterminate) {
        paintDeterminate(p);
        return;
    }
    if (foreColor)
        FinWheel::paint(p, QRectF(rect()), *foreColor, finOpacities());
}

void SpinningProgressIndicatorLayer::paintDeterminate(QPainter &p) {
    if (!foreColor)
        return;
    const QRectF b(rect());
    const qreal s = std::min(b.width(), b.height());
    const QPointF c = b.center();
    const qreal w = 0.01 * s + 1;
    // Dividing by 2.1 instead of 2 leaves room for the pen: for s = 100, w is 2 and r about 46.7,
    // so the stroke ends near 47.7 of the available 50.
    const qreal r = (s - w) / 2.1;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(*foreColor, w));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    if (doubleValue > 0 && maxValue > 0) {
        // A pie from twelve o'clock, clockwise, for the done fraction.
        const qreal rp = r - 2 * w;
        QPainterPath pie;
        pie.moveTo(c);
        pie.lineTo(c.x(), c.y() - rp);
        // Qt counts angles anticlockwise from three o'clock, hence the start at 90 and the
        // negative sweep; 25 of 100 sweeps -90 degrees.
        pie.arcTo(QRectF(c.x() - rp, c.y() - rp, 2 * rp, 2 * rp), 90, -360.0 * doubleValue / maxValue);
        pie.closeSubpath();
        p.fillPath(pie, *foreColor);
    }
}
