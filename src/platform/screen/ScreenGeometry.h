#pragma once

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

// The one place where y-up geometry (origin at the bottom-left, y growing upward: stored screen
// regions) meets Qt's y-down coordinates, and where selections are rounded to whole points.
class ScreenGeometry {
public:
    // Converts between y-up and y-down within a space of the given height; the same formula
    // converts both ways: (x, height - y - h, w, h).
    static QRectF flip(const QRectF &rect, double height);

    // The region dragged from start to end: start rounded down, end rounded up, the union of the
    // 1 x 1 rectangles at both points, clipped to bounds.
    static QRect dragSelection(const QPointF &start, const QPointF &end, const QRect &bounds);

    // x, y, width and height each rounded up to a whole point.
    static QRectF roundedUp(const QRectF &rect);

    // Index of the frame that holds the larger part of region (all in one coordinate system),
    // -1 when region overlaps none of them.
    static int screenContaining(const QRectF &region, const QList<QRect> &frames);
};
