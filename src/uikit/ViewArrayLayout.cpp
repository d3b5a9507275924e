/*
 * Computes item frames for three arrangements as plain arithmetic, without touching widgets. Each
 * function walks the items in order and returns one frame per item in that order, or an empty list
 * for fewer than two items. Rows and columns advance from the top and left insets by item size
 * plus spacing.
 */
#include "uikit/ViewArrayLayout.h"

#include <cmath>

QList<QRectF> ViewArrayLayout::stack(LayoutAxis axis, const QList<QSizeF> &intrinsic, const QSizeF &container,
                                     qreal anchorY, qreal spacing, const EdgeInsets &inset,
                                     std::optional<qreal> fixedLength) {
    QList<QRectF> frames;
    if (intrinsic.size() < 2)
        return frames;
    if (axis == LayoutAxis::vertical) {
        // Centred on the container; the side insets are kept (the larger one on both sides
        // when they differ, which is what keeps the centre).
        const qreal side = std::max(inset.left, inset.right);
        // With a container 300 wide and insets of 10 and 20, side is 20, the width 260 and x 20.
        // Insets wider than the container give a width of 0, not a negative one.
        const qreal width = std::max<qreal>(0, container.width() - 2 * side);
        const qreal x = (container.width() - width) / 2;
        qreal y = anchorY + inset.top;
        for (const QSizeF &s : intrinsic) {
            const qreal h = fixedLength.value_or(s.height());
            frames.append(QRectF(x, y, width, h));
            y += h + spacing;
        }
    } else {
        qreal x = inset.left;
        const qreal y = anchorY + inset.top;
        for (const QSizeF &s : intrinsic) {
            const qreal w = fixedLength.value_or(s.width());
            frames.append(QRectF(x, y, w, s.height()));
            x += w + spacing;
        }
    }
    return frames;
}

QList<QRectF> ViewArrayLayout::grid(const QList<QSizeF> &intrinsic, const QSizeF &container, qreal anchorY,
                                    qreal verticalSpacing, qreal horizontalSpacing, int warpCount,
                                    const EdgeInsets &inset, std::optional<qreal> itemHeight) {
    QList<QRectF> frames;
    const int n = int(intrinsic.size());
    if (n < 2 || warpCount < 1)
        return frames;
    // Integer division rounded up: 7 items in 3 columns give (7 + 2) / 3 = 3 rows, the last one
    // partly filled.
    const int rows = (n + warpCount - 1) / warpCount;
    // For 3 columns in a width of 340 with side insets of 10 and spacing of 10, a cell is (340 -
    // 20 - 20) / 3 = 100 wide.
    const qreal cellW =
        n >= warpCount
            ? (container.width() - inset.left - inset.right - (warpCount - 1) * horizontalSpacing) / warpCount
            : intrinsic.first().width();
    const qreal top = anchorY + inset.top;
    const qreal cellH = itemHeight
                            ? *itemHeight
                            : (container.height() - inset.bottom - top - (rows - 1) * verticalSpacing) / rows;
    for (int i = 0; i < n; ++i) {
        // Cells fill row by row: with 3 columns, item 4 lands in row 1, column 1, both counted
        // from 0.
        const int r = i / warpCount;
        const int c = i % warpCount;
        frames.append(QRectF(inset.left + c * (cellW + horizontalSpacing),
                             top + r * (cellH + verticalSpacing), cellW, cellH));
    }
    return frames;
}

QList<QRectF> ViewArrayLayout::flow(const QList<qreal> &determineWidths, qreal anchorY, qreal verticalSpacing,
                                    qreal horizontalSpacing, qreal maxWidth, qreal itemHeight,
                                    const EdgeInsets &inset) {
    QList<QRectF> frames;
    if (determineWidths.size() < 2)
        return frames;
    const qreal available = maxWidth - inset.left - inset.right;
    // Where the next item would start, measured from the left inset and with the spacing already
    // added.
    qreal x = 0;
    for (qreal requested : determineWidths) {
        // An item wider than the usable width is cut to it and so takes a full row.
        const qreal w = std::min(available, requested);
        if (frames.isEmpty()) {
            frames.append(QRectF(inset.left, anchorY + inset.top, w, itemHeight));
            x = w + horizontalSpacing;
            continue;
        }
        const QRectF prev = frames.last();
        // An exact fit stays in the row. With 200 available and spacing 10, widths 100, 90 and 50
        // give 110 + 90 = 200, which stays, then 210 + 50, which wraps.
        if (x + w > available) {
            frames.append(QRectF(inset.left, prev.bottom() + verticalSpacing, w, itemHeight));
            x = w + horizontalSpacing;
        } else {
            // QRectF::right() is the true edge, x + width, so it needs no + 1 as QRect would.
            frames.append(QRectF(prev.right() + horizontalSpacing, prev.top(), w, itemHeight));
            x += w + horizontalSpacing;
        }
    }
    return frames;
}
