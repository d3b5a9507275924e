/*
 * Turns a host widget's events into entered and exited reports for one observer. The tracker is a
 * child covering the host and listens through an event filter on it; with downAsExit it also
 * filters the whole application to see presses on the host's descendants. The filter never
 * consumes an event.
 */
#include "uikit/MouseTracker.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>

MouseTracker::MouseTracker(QWidget *host)
    : QWidget(host)
    , m_host(host) {
    setObjectName(QStringLiteral("MouseTracker"));
    // The tracker lies on top of the host's other children, so without this it would take their
    // clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(host->rect());
    raise();
    show();
    host->installEventFilter(this);
    updateTrackingAreas();
}

// Reuses the tracker already on the host, so a second onHover() for the same view replaces the
// first handler.
MouseTracker *MouseTracker::of(QWidget *host) {
    if (auto *t = host->findChild<MouseTracker *>(QStringLiteral("MouseTracker"), Qt::FindDirectChildrenOnly))
        return t;
    return new MouseTracker(host);
}

void MouseTracker::subscribe(MouseTrackOption option, Observer observer) {
    m_option = option;
    m_observer = std::move(observer);
    const bool watch = m_option.testFlag(downAsExit);
    // The application-wide filter is touched only when the need for it changes, and is removed
    // once downAsExit is dropped.
    if (watch != m_watchingPresses) {
        m_watchingPresses = watch;
        if (watch)
            qApp->installEventFilter(this);
        else
            qApp->removeEventFilter(this);
    }
}

void MouseTracker::report(MouseMoveEvent e) {
    m_event = e;
    if (m_observer)
        m_observer(e);
}

void MouseTracker::mouseEntered() {
    report(MouseMoveEvent::entered);
}
void MouseTracker::mouseExited() {
    report(MouseMoveEvent::exited);
}

void MouseTracker::mouseDown() {
    if (m_option.testFlag(downAsExit))
        report(MouseMoveEvent::exited);
}

// Compares the cursor with the host directly, since a view can move or appear under a resting
// pointer. It reports even when nothing changed, so observers must accept repeats.
void MouseTracker::updateTrackingAreas() {
    if (!m_host || !m_host->isVisible())
        return;
    if (m_host->rect().contains(m_host->mapFromGlobal(QCursor::pos())))
        mouseEntered();
    else
        mouseExited();
}

bool MouseTracker::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Enter:
            mouseEntered();
            break;
        case QEvent::Leave:
            mouseExited();
            break;
        case QEvent::Resize:
            setGeometry(m_host->rect());
            updateTrackingAreas();
            break;
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::ParentChange:
            updateTrackingAreas();
            break;
        default:
            break;
        }
    }
    // An ignored press is sent on to the parent widget with the same timestamp: one stamped 5000
    // on a child and then on the host is reported once. The widget check makes the cast below
    // valid, as windows receive presses too.
    if (m_watchingPresses && event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        // A press inside the host, seen once however far it propagates.
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = static_cast<QWidget *>(watched);
        if (m_host && (w == m_host || m_host->isAncestorOf(w)) && me->timestamp() != m_lastPress) {
            m_lastPress = me->timestamp();
            mouseDown();
        }
    }
    return false;
}

// The handler gets true for entered and false for exited, which with downAsExit includes a press
// inside the view.
void onHover(QWidget *view, MouseTrackOption option, std::function<void(bool)> handler) {
    MouseTracker::of(view)->subscribe(option, [handler = std::move(handler)](MouseMoveEvent e) {
        if (handler)
            handler(e == MouseMoveEvent::entered);
    });
}
