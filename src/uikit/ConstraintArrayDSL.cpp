/*
 * Keeps a list of views arranged inside the nearest widget that contains them. Each distribute
 * method checks its input, wraps its parameters in a rule that turns a container size and a top
 * anchor into frames, and gives the rule to an ArrayLayoutKeeper. The keeper is owned by the
 * superview and applies the rule at once, then again whenever the superview or the view above
 * moves or resizes. A further distribute call adds a keeper beside the earlier one and does not
 * replace it.
 */
#include "uikit/ConstraintArrayDSL.h"

#include <QEvent>
#include <QPointer>

#include <functional>

namespace {

using FrameRule = std::function<QList<QRectF>(const QSizeF &container, qreal anchorY)>;

// Applies a frame rule to the views now and after every resize of the superview or of the
// view the list hangs under.
class ArrayLayoutKeeper : public QObject {
public:
    ArrayLayoutKeeper(QWidget *superview, QList<QWidget *> views, QWidget *topView, FrameRule rule)
        : QObject(superview)
        , m_superview(superview)
        , m_topView(topView)
        , m_rule(std::move(rule)) {
        for (QWidget *v : views)
            m_views.append(v);
        superview->installEventFilter(this);
        if (topView)
            topView->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            apply();
        // False lets the watched widgets go on to handle their own events.
        return false;
    }

private:
    void apply() {
        if (!m_superview)
            return;
        qreal anchor = 0;
        if (m_topView) {
            // The anchor is the top view's lower edge in superview coordinates: at y = 20 with
            // height 30 it is 50, and without a top view it stays 0. mapTo requires the superview
            // to be an ancestor of the top view.
            const QPoint bottomLeft = m_topView->mapTo(m_superview, QPoint(0, m_topView->height()));
            anchor = bottomLeft.y();
        }
        const QList<QRectF> frames = m_rule(QSizeF(m_superview->size()), anchor);
        for (int i = 0; i < frames.size() && i < m_views.size(); ++i) {
            // A deleted view keeps its slot in the list, so the remaining views keep their own
            // frames.
            if (!m_views.at(i))
                continue;
            // Frames are in the superview; a view deeper down gets them in its parent's terms.
            QWidget *v = m_views.at(i);
            const QRect r = frames.at(i).toRect();
            // A frame at (30, 40) for a view whose parent sits at (10, 10) in the superview
            // becomes (20, 30).
            const QPoint origin = v->parentWidget() == m_superview
                                      ? r.topLeft()
                                      : v->parentWidget()->mapFrom(m_superview, r.topLeft());
            v->setGeometry(QRect(origin, r.size()));
        }
    }

    QPointer<QWidget> m_superview;
    QPointer<QWidget> m_topView;
    QList<QPointer<QWidget>> m_views;
    FrameRule m_rule;
};

// A plain widget without a layout has an invalid size hint, so its current size is used. The sizes
// are measured once per distribute call; later hint changes do not reach the rule.
QList<QSizeF> intrinsicSizes(const QList<QWidget *> &views) {
    QList<QSizeF> out;
    for (QWidget *v : views) {
        const QSize s = v->sizeHint();
        out.append(s.isValid() ? QSizeF(s) : QSizeF(v->size()));
    }
    return out;
}

} // namespace

QWidget *ConstraintArrayDSL::commonSuperview(const QList<QWidget *> &views) {
    if (views.isEmpty())
        return nullptr;
    QWidget *result = views.first();
    for (int i = 1; i < views.size() && result; ++i) {
        QWidget *v = views.at(i);
        QWidget *candidate = result;
        // Climbs until the candidate contains v. With v1 in B, v2 in C and both B and C in A, the
        // search goes from v1 through B to A. Running out of parents gives nullptr, which also
        // ends the outer loop.
        while (candidate && !(candidate == v || candidate->isAncestorOf(v)))
            candidate = candidate->parentWidget();
        result = candidate;
    }
    return result;
}

void ConstraintArrayDSL::distributeViewsAlong(LayoutAxis axisType, qreal fixedItemSpacing,
                                              const EdgeInsets &edgeInset,
                                              std::optional<qreal> fixedItemLength,
                                              QWidget *topConstrainView) {
    QWidget *superview = array.size() >= 2 ? commonSuperview(array) : nullptr;
    if (!superview)
        return;
    const QList<QSizeF> intrinsic = intrinsicSizes(array);
    // The rule holds copies of everything it uses, so the ConstraintArrayDSL object may go away
    // right after the call.
    new ArrayLayoutKeeper(superview, array, topConstrainView, [=](const QSizeF &container, qreal anchor) {
        return ViewArrayLayout::stack(axisType, intrinsic, container, anchor, fixedItemSpacing, edgeInset,
                                      fixedItemLength);
    });
}

void ConstraintArrayDSL::distributeSudokuViews(qreal verticalSpacing, qreal horizontalSpacing, int warpCount,
                                               const EdgeInsets &edgeInset, std::optional<qreal> itemHeight,
                                               QWidget *topConstrainView) {
    QWidget *superview = array.size() >= 2 ? commonSuperview(array) : nullptr;
    if (!superview || warpCount < 1)
        return;
    const QList<QSizeF> intrinsic = intrinsicSizes(array);
    new ArrayLayoutKeeper(superview, array, topConstrainView, [=](const QSizeF &container, qreal anchor) {
        return ViewArrayLayout::grid(intrinsic, container, anchor, verticalSpacing, horizontalSpacing,
                                     warpCount, edgeInset, itemHeight);
    });
}

void ConstraintArrayDSL::distributeDetermineWidthViews(qreal verticalSpacing, qreal horizontalSpacing,
                                                       qreal maxWidth, const QList<qreal> &determineWidths,
                                                       qreal itemHeight, const EdgeInsets &edgeInset,
                                                       QWidget *topConstrainView) {
    QWidget *superview = array.size() >= 2 ? commonSuperview(array) : nullptr;
    // Widths are paired with views by index, so the counts must agree.
    if (!superview || determineWidths.size() != array.size())
        return;
    // The container size is ignored: rows depend on maxWidth, so resizing the superview changes
    // the frames only if the anchor moves.
    new ArrayLayoutKeeper(superview, array, topConstrainView, [=](const QSizeF &, qreal anchor) {
        return ViewArrayLayout::flow(determineWidths, anchor, verticalSpacing, horizontalSpacing, maxWidth,
                                     itemHeight, edgeInset);
    });
}
