/*
 * Keeps a view over its host through an event filter that is a child of the view and so dies with
 * it. pin finds that child by name and reuses it, so repeated pinning adds no second filter.
 */
#include "uikit/EdgePin.h"

#include <QEvent>

EdgePin::EdgePin(QWidget *view)
    : QObject(view)
    , m_view(view) {
    setObjectName(QStringLiteral("EdgePin"));
}

void EdgePin::follow(QWidget *host) {
    if (m_host == host)
        return;
    if (m_host)
        m_host->removeEventFilter(this);
    m_host = host;
    if (m_host)
        m_host->installEventFilter(this);
}

void EdgePin::pin(QWidget *view, QWidget *host) {
    auto *p = view->findChild<EdgePin *>(QStringLiteral("EdgePin"), Qt::FindDirectChildrenOnly);
    if (!p)
        p = new EdgePin(view);
    p->follow(host);
    view->setGeometry(host->rect());
}

void EdgePin::addAndPin(QWidget *view, QWidget *host) {
    if (view->parentWidget() != host)
        view->setParent(host);
    pin(view, host);
    view->raise();
    // setParent hides a widget, so showing has to come after it.
    view->show();
}

void EdgePin::removeFromSuperview(QWidget *view) {
    if (!view || !view->parentWidget())
        return;
    view->hide();
    view->setParent(nullptr);
}

QWidget *EdgePin::superviewOrSelf(QWidget *view) {
    return view->parentWidget() ? view->parentWidget() : view;
}

bool EdgePin::eventFilter(QObject *watched, QEvent *event) {
    // After the view has moved to another parent, resizes of the old host no longer touch it.
    if (watched == m_host && event->type() == QEvent::Resize && m_view && m_view->parentWidget() == m_host)
        m_view->setGeometry(m_host->rect());
    return false;
}
