#pragma once

#include <QList>
#include <QWidget>

#include <optional>

#include "uikit/ViewArrayLayout.h"

// Lays out a list of sibling views inside their common superview: a stack, a grid or a
// flow of rows (ViewArrayLayout gives the frames). The layout follows the superview's size
// from then on. A list of fewer than two views, views without a common superview, a grid
// of fewer than one column or a flow whose width list does not match are left as they are.
class ConstraintArrayDSL {
public:
    explicit ConstraintArrayDSL(QList<QWidget *> views)
        : array(std::move(views)) {}

    QList<QWidget *> array;

    // The nearest view that is an ancestor (or the view itself) of every view; nullptr when none.
    static QWidget *commonSuperview(const QList<QWidget *> &views);

    void distributeViewsAlong(LayoutAxis axisType, qreal fixedItemSpacing, const EdgeInsets &edgeInset,
                              std::optional<qreal> fixedItemLength = std::nullopt,
                              QWidget *topConstrainView = nullptr);
    void distributeSudokuViews(qreal verticalSpacing, qreal horizontalSpacing, int warpCount,
                               const EdgeInsets &edgeInset, std::optional<qreal> itemHeight = std::nullopt,
                               QWidget *topConstrainView = nullptr);
    void distributeDetermineWidthViews(qreal verticalSpacing, qreal horizontalSpacing, qreal maxWidth,
                                       const QList<qreal> &determineWidths, qreal itemHeight,
                                       const EdgeInsets &edgeInset, QWidget *topConstrainView = nullptr);
};
