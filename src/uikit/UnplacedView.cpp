#include "uikit/UnplacedView.h"

#include <QObject>
#include <QWidget>

void UnplacedView::ownedBy(QWidget *view, QObject *owner) {
    if (!view || !owner)
        return;
    // The view is the connection's context: a view deleted first (with a window it was placed
    // in) takes the connection along.
    QObject::connect(owner, &QObject::destroyed, view, [view] {
        if (!view->parent())
            delete view;
    });
}
