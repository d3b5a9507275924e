/*
 * Accepts the presses, releases and double clicks that reach the view, which stops Qt from
 * offering them to its parent.
 */
#include "uikit/ClickSwallowingView.h"

#include <QMouseEvent>

#include "platform/log/LogPrint.h"

ClickSwallowingView::ClickSwallowingView(QWidget *parent)
    : LayoutView(parent) {}

void ClickSwallowingView::bgTap() {
    logPrint(QStringLiteral("111"));
}

void ClickSwallowingView::mousePressEvent(QMouseEvent *event) {
    // metaObject() is virtual, so a subclass with Q_OBJECT is logged under its own class name.
    logPrint(QStringLiteral("%1 mouseDown").arg(QLatin1String(metaObject()->className())));
    event->accept();
}

void ClickSwallowingView::mouseReleaseEvent(QMouseEvent *event) {
    logPrint(QStringLiteral("%1 mouseUp").arg(QLatin1String(metaObject()->className())));
    event->accept();
}

void ClickSwallowingView::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
}
