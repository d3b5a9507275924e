/*
 * Calls the layoutSubviews() hook after a resize is handled, and on a LayoutRequest before passing
 * the event on.
 */
#include "uikit/LayoutView.h"

#include <QEvent>

LayoutView::LayoutView(QWidget *parent)
    : QWidget(parent) {}

void LayoutView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutSubviews();
}

bool LayoutView::event(QEvent *event) {
    if (event->type() == QEvent::LayoutRequest)
        layoutSubviews();
    return QWidget::event(event);
}
