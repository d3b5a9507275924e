/*
 * Plain rectangle arithmetic without state: flipping the y axis, rounding to whole points and
 * finding the screen a region lies on.
 */
#include "platform/screen/ScreenGeometry.h"

#include <cmath>

QRectF ScreenGeometry::flip(const QRectF &rect, double height) {
    // In a height of 1000, y 100 with height 50 becomes 850, and flipping again gives 100.
    return {rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height()};
}

QRect ScreenGeometry::dragSelection(const QPointF &start, const QPointF &end, const QRect &bounds) {
    const QRect a(int(std::floor(start.x())), int(std::floor(start.y())), 1, 1);
    const QRect b(int(std::ceil(end.x())), int(std::ceil(end.y())), 1, 1);
    // From (10.6, 20.2) to (50.1, 60) the corners are (10, 20) and (51, 60), so the result is 42 ×
    // 41 before clipping.
    return a.united(b).intersected(bounds);
}

QRectF ScreenGeometry::roundedUp(const QRectF &rect) {
    return {std::ceil(rect.x()), std::ceil(rect.y()), std::ceil(rect.width()), std::ceil(rect.height())};
}

int ScreenGeometry::screenContaining(const QRectF &region, const QList<QRect> &frames) {
    int best = -1;
    double bestArea = 0;
    for (int i = 0; i < frames.size(); ++i) {
        const QRectF overlap = region.intersected(QRectF(frames.at(i)));
        const double area = overlap.width() * overlap.height();
        // Strictly larger: a tie keeps the earlier frame, and zero overlap leaves -1.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best;
}
