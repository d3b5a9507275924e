/*
 * Makes the top-level windows that hold one page each, and brings them to the front.
 */
#include "picture/PictureWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

QWidget *PictureWindow::make(QWidget *content) {
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QString());
    // Closing only hides the window, so callers can keep the pointer and show it again; they must
    // delete it themselves.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->resize(content->size());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    return window;
}

void PictureWindow::show(QWidget *window) {
    if (!window)
        return;
    // Also restores a minimised window, which raise() alone would not do.
    window->showNormal();
    window->raise();
    window->activateWindow();
}
