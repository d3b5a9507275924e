#include "screen/SnipWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "screen/SnipWindowController.h"

namespace {
bool onWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

Qt::WindowFlags overlayFlags() {
    // On Wayland a tool window becomes the child of the active window, and the compositor then
    // hands the pointer to that parent; the overlay is a window of its own there.
    if (onWayland())
        return Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
}
} // namespace

SnipWindow::SnipWindow(SnipWindowController *controller)
    : QWidget(nullptr, overlayFlags())
    , m_controller(controller) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
}

void SnipWindow::showOverScreen() {
    if (onWayland())
        showFullScreen();
    else
        show();
}

void SnipWindow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (m_background.isNull())
        p.fillRect(rect(), Qt::black);
    else
        p.drawImage(QRectF(rect()), m_background);
}

void SnipWindow::mousePressEvent(QMouseEvent *event) {
    m_controller->mouseDown(event->position(), 1);
}

void SnipWindow::mouseDoubleClickEvent(QMouseEvent *event) {
    m_controller->mouseDown(event->position(), 2);
}

void SnipWindow::mouseReleaseEvent(QMouseEvent *) {
    m_controller->mouseUp();
}

void SnipWindow::mouseMoveEvent(QMouseEvent *event) {
    if (event->buttons() & Qt::LeftButton)
        m_controller->mouseDragged(event->position());
    else
        m_controller->mouseMoved(event->position());
}

void SnipWindow::keyPressEvent(QKeyEvent *event) {
    // Esc closes, as the global Esc key does; every other key is taken and dropped.
    if (event->key() == Qt::Key_Escape)
        m_controller->escape();
}
