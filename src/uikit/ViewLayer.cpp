/*
 * Paints a background fill and a border beneath a widget's own content, without the widget having
 * to be subclassed. The layer is a child object of the widget, which is how it is found again and
 * how it gets freed, and it watches the widget as an event filter. Setters store a value and ask
 * for a repaint; the next paint event reaches the filter, which draws from the stored values
 * before the widget draws itself.
 */
#include "uikit/ViewLayer.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

ViewLayer::ViewLayer(QWidget *view)
    : QObject(view)
    , m_view(view) {
    setObjectName(QStringLiteral("ViewLayer"));
    view->installEventFilter(this);
}

ViewLayer *ViewLayer::of(QWidget *view) {
    if (ViewLayer *l = existing(view))
        return l;
    return new ViewLayer(view);
}

ViewLayer *ViewLayer::existing(const QWidget *view) {
    // Direct children only: a layer belonging to a nested widget must not be taken for this
    // widget's own.
    return view ? view->findChild<ViewLayer *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ViewLayer::setBackgroundColor(const QColor &c) {
    m_background = c;
    if (m_view)
        m_view->update();
}

void ViewLayer::setCornerRadius(qreal r) {
    m_cornerRadius = r;
    if (m_view)
        m_view->update();
}

void ViewLayer::setBorderWidth(qreal w) {
    m_borderWidth = w;
    if (m_view)
        m_view->update();
}

void ViewLayer::setBorderColor(const std::optional<QColor> &c) {
    m_borderColor = c;
    if (m_view)
        m_view->update();
}

void ViewLayer::setTransform(const QTransform &t) {
    m_transform = t;
    if (m_view)
        m_view->update();
}

qreal ViewLayer::cornerRadiusEx(const QWidget *view) {
    const ViewLayer *l = existing(view);
    return l ? l->cornerRadius() : 0;
}

void ViewLayer::setCornerRadiusEx(QWidget *view, qreal r) {
    of(view)->setCornerRadius(r);
}

qreal ViewLayer::borderWidth(const QWidget *view) {
    const ViewLayer *l = existing(view);
    return l ? l->borderWidth() : 0;
}

void ViewLayer::setBorderWidth(QWidget *view, qreal w) {
    of(view)->setBorderWidth(w);
}

std::optional<QColor> ViewLayer::borderColor(const QWidget *view) {
    const ViewLayer *l = existing(view);
    return l ? l->borderColor() : std::nullopt;
}

void ViewLayer::setBorderColor(QWidget *view, const std::optional<QColor> &c) {
    of(view)->setBorderColor(c);
}

bool ViewLayer::eventFilter(QObject *watched, QEvent *event) {
    // The view's paint event passes here first, so the layer lies beneath the view's content.
    if (watched == m_view && event->type() == QEvent::Paint)
        paint();
    // False passes the event on, so the widget still paints itself, over the layer.
    return false;
}

void ViewLayer::paint() {
    const bool fill = m_background.alpha() > 0;
    const bool border = m_borderWidth > 0 && m_borderColor && m_borderColor->alpha() > 0;
    if (!fill && !border)
        return;
    // This painter ends when the method returns, before the widget opens its own.
    QPainter p(m_view);
    p.setRenderHint(QPainter::Antialiasing);
    // Combined with the painter's existing transform, not replacing it; only the fill and border
    // are affected, not the widget's content.
    p.setTransform(m_transform, true);
    const QRectF r = QRectF(m_view->rect());
    if (fill) {
        QPainterPath path;
        path.addRoundedRect(r, m_cornerRadius, m_cornerRadius);
        p.fillPath(path, m_background);
    }
    if (border) {
        // The border lies inside the bounds, as a layer's border does.
        const qreal half = m_borderWidth / 2;
        QPainterPath path;
        // A stroke is centred on its path, so the path is inset by half the width. Width 4 and
        // corner radius 10 give an inset of 2 and a path radius of 8, whose outer edge has radius
        // 10 again.
        const qreal radius = std::max<qreal>(0, m_cornerRadius - half);
        path.addRoundedRect(r.adjusted(half, half, -half, -half), radius, radius);
        p.strokePath(path, QPen(*m_borderColor, m_borderWidth));
    }
}
