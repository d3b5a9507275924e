/*
 * Paints a ring of rounded fins, one for each opacity, by turning a single path about the centre
 * of the bounds.
 */
#include "uikit/FinWheel.h"

#include <QPainter>
#include <QPainterPath>

namespace FinWheel {

void paint(QPainter &painter, const QRectF &bounds, const QColor &color, const QList<qreal> &opacities) {
    const int n = int(opacities.size());
    if (n == 0 || !color.isValid())
        return;
    const qreal s = std::min(bounds.width(), bounds.height());
    const qreal finW = 0.095 * s;
    const qreal finH = 0.3 * s;
    // The fin's anchor sits 0.63 of its height beyond its inner end, at the centre.
    const qreal inner = 0.63 * finH;
    QPainterPath fin;
    // With a side of 100 the fin is 9.5 wide and reaches from 18.9 to 48.9 above the centre,
    // inside the half side of 50.
    fin.addRoundedRect(QRectF(-finW / 2, -(inner + finH), finW, finH), finW / 2, finW / 2);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(bounds.center());
    for (int i = 0; i < n; ++i) {
        QColor c = color;
        c.setAlphaF(float(std::clamp<qreal>(opacities.at(i), 0, 1) * color.alphaF()));
        painter.save();
        // Twelve opacities give steps of 30 degrees, clockwise from the top; the inner save and
        // restore keep the turns from adding up.
        painter.rotate(360.0 * i / n);
        painter.fillPath(fin, c);
        painter.restore();
    }
    painter.restore();
}

} // namespace FinWheel
