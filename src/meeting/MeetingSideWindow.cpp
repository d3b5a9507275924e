/*
 * Wraps one page in a parentless white window centred on the primary screen, and lets a callback
 * from the owner decide whether a close goes through.
 */
#include "meeting/MeetingSideWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

MeetingSideWindow::MeetingSideWindow(QWidget *page, const QSize &size, bool floating)
    : QWidget(nullptr, Qt::Window)
    , m_page(page) {
    // Closing only hides the window, and it has no parent, so its creator has to delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString());
    if (floating)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    resize(size);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void MeetingSideWindow::deminiaturize() {
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MeetingSideWindow::closeEvent(QCloseEvent *event) {
    if (windowShouldClose && !windowShouldClose(this)) {
        event->ignore();
        return;
    }
    event->accept();
}
