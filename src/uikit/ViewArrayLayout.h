#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <optional>

struct EdgeInsets {
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;
};

enum class LayoutAxis { horizontal, vertical };

// Where the three view-array layouts put each item, for a container of a given size. The
// first row starts at anchorY (the container's top, or the bottom of the view above the
// list) plus the top inset. Widget-free: the sizes the items would take by themselves are
// passed in. Every function returns no frames when the layout's preconditions fail.
class ViewArrayLayout {
public:
    // A stack: vertical stacks top to bottom (items as wide as the insets allow, centred),
    // horizontal left to right (items at their own height). fixedLength sets every item's
    // height (vertical) or width (horizontal); otherwise an item keeps its own.
    static QList<QRectF> stack(LayoutAxis axis, const QList<QSizeF> &intrinsic, const QSizeF &container,
                               qreal anchorY, qreal spacing, const EdgeInsets &inset,
                               std::optional<qreal> fixedLength);

    // A grid of warpCount columns, all cells of one size. The width is shared by the columns
    // when some row reaches the last column (else the first item's own width); the height is
    // itemHeight, or shared by the rows down to the container's bottom inset.
    static QList<QRectF> grid(const QList<QSizeF> &intrinsic, const QSizeF &container, qreal anchorY,
                              qreal verticalSpacing, qreal horizontalSpacing, int warpCount,
                              const EdgeInsets &inset, std::optional<qreal> itemHeight);

    // Rows of given widths (each at most the usable width maxWidth − left − right), wrapping
    // when an item would end beyond the usable width.
    static QList<QRectF> flow(const QList<qreal> &determineWidths, qreal anchorY, qreal verticalSpacing,
                              qreal horizontalSpacing, qreal maxWidth, qreal itemHeight,
                              const EdgeInsets &inset);
};
