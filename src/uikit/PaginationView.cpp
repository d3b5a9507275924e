/*
 * Shows pages as flat buttons whose dots are drawn by layers. Construction and clicks both go
 * through setCurrentPage(), which updates the widths and colours, derives the frames from the
 * widths and then applies them at once or through an animation. The delegate hears of clicks only,
 * not of pages set from code.
 */
#include "uikit/PaginationView.h"

#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include "uikit/PaginationViewDelegate.h"
#include "uikit/ViewLayer.h"

PaginationView::PaginationView(int totalPages, QWidget *parent)
    : QWidget(parent)
    , m_totalPages(std::max(0, totalPages)) {
    setupDots();
}

void PaginationView::setupDots() {
    for (int i = 0; i < m_totalPages; ++i) {
        m_dots.append(createDotButton(i));
        // Kept parallel to m_dots: the same index means the same page in both lists.
        m_widths.append(dotSize);
    }
    // Three pages give 24 + 2 × 16 = 56. The size is fixed before the first page is set because
    // targetFrames() centres the dots by height().
    setFixedSize(sizeHint());
    // With no pages the range check rejects this call, and the view stays without dots.
    setCurrentPage(0, false);
}

QSize PaginationView::sizeHint() const {
    return {activeDotWidth + (m_totalPages - 1) * (dotSize + dotSpacing), dotSize};
}

QPushButton *PaginationView::createDotButton(int i) {
    auto *dot = new QPushButton(this);
    dot->setFlat(true);
    dot->setText(QString());
    dot->setFocusPolicy(Qt::NoFocus);
    // dotButtonTapped() reads the page index back from this property.
    dot->setProperty("tag", i);
    dot->setObjectName(QString::number(i));
    // The layer draws the dot; the button itself paints nothing.
    dot->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    ViewLayer *layer = ViewLayer::of(dot);
    layer->setBackgroundColor(inactiveColor);
    layer->setCornerRadius(4);
    connect(dot, &QPushButton::clicked, this, [this, dot] { dotButtonTapped(dot); });
    dot->setGeometry((dotSize + dotSpacing) * i, 0, dotSize, dotSize);
    return dot;
}

QColor PaginationView::dotColor(int index) const {
    const ViewLayer *l = ViewLayer::existing(m_dots.value(index));
    return l ? l->backgroundColor() : QColor();
}

bool PaginationView::isAnimating() const {
    // The group deletes itself when it stops, which clears the QPointer, so a finished animation
    // is not touched here.
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QList<QRect> PaginationView::targetFrames() const {
    // Each dot's left edge 8 right of the previous dot's right edge; all vertically centred.
    QList<QRect> frames;
    // With three pages and the middle one current, the widths are 8, 24 and 8, so the dots start
    // at 0, 16 and 48 and the last ends at 56, the view's full width.
    int x = 0;
    for (int i = 0; i < m_dots.size(); ++i) {
        frames.append(QRect(x, (height() - dotSize) / 2, m_widths.at(i), dotSize));
        x += m_widths.at(i) + dotSpacing;
    }
    return frames;
}

void PaginationView::setCurrentPage(int page, bool animated) {
    if (page < 0 || page >= m_totalPages)
        return;
    m_currentPage = page;
    for (int i = 0; i < m_dots.size(); ++i) {
        // Widths and colours change at once even when animated; only the geometry moves over time,
        // so dotWidth() already gives the final value.
        m_widths[i] = i == page ? activeDotWidth : dotSize;
        ViewLayer *layer = ViewLayer::of(m_dots.at(i));
        layer->setBackgroundColor(i == page ? primaryGreen : inactiveColor);
        layer->setCornerRadius(4);
    }
    // A group still running would go on writing geometry over the new frames.
    if (m_animation)
        m_animation->stop();
    const QList<QRect> frames = targetFrames();
    if (!animated) {
        for (int i = 0; i < m_dots.size(); ++i)
            m_dots.at(i)->setGeometry(frames.at(i));
        return;
    }
    // The layout pass runs inside a 0.3 s ease-in-ease-out animation.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    auto *group = new QParallelAnimationGroup(this);
    for (int i = 0; i < m_dots.size(); ++i) {
        auto *a = new QPropertyAnimation(m_dots.at(i), "geometry", group);
        a->setDuration(300);
        a->setEasingCurve(curve);
        // No start value is given, so each dot sets out from wherever it is now, also when the
        // previous animation was cut short.
        a->setEndValue(frames.at(i));
        group->addAnimation(a);
    }
    m_animation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void PaginationView::dotButtonTapped(QPushButton *dot) {
    const int page = dot->property("tag").toInt();
    // The page changes before the delegate is told, so currentPage() already gives the new page
    // inside didSelectPage().
    setCurrentPage(page, true);
    if (delegate)
        delegate->didSelectPage(page);
}

void PaginationView::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    setCursor(Qt::PointingHandCursor);
}

void PaginationView::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    setCursor(Qt::ArrowCursor);
}
