/*
 * Makes a top-level window from a recipe and hosts one page in it. The constructor turns the style
 * mask into window flags, applies the background and centres the window on the primary screen.
 * setContentViewController swaps the page and resizes the window to it, and closeEvent lets
 * windowShouldClose refuse a close.
 */
#include "home/HomeFeatureWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "uikit/MainWindow.h"

HomeFeatureWindow::HomeFeatureWindow(const Recipe &recipe)
    : QWidget(nullptr, Qt::Window)
    , m_styleMask(recipe.styleMask)
    , m_floating(recipe.floating) {
    setWindowTitle(QString());
    // CustomizeWindowHint turns off the default title-bar buttons, so only those the mask asks for
    // are added. Mask 3 (1 + 2) gives the close button alone, 15 all three.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (recipe.styleMask & MainWindow::closable)
        flags |= Qt::WindowCloseButtonHint;
    if (recipe.styleMask & MainWindow::miniaturizable)
        flags |= Qt::WindowMinimizeButtonHint;
    if (recipe.styleMask & MainWindow::resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    if (recipe.floating)
        flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setBackgroundColor(recipe.background);
    resize(recipe.size);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), recipe.size);
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QColor HomeFeatureWindow::backgroundColor() const {
    return palette().color(QPalette::Window);
}

void HomeFeatureWindow::setBackgroundColor(const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(true);
    // Only a colour with alpha below 255 asks for a translucent window.
    setAttribute(Qt::WA_TranslucentBackground, color.alpha() < 255);
}

void HomeFeatureWindow::setContentViewController(QWidget *page) {
    if (m_content) {
        layout()->removeWidget(m_content);
        // Deletion waits for the event loop, so a page can be replaced from within one of its own
        // handlers.
        m_content->deleteLater();
    }
    m_content = page;
    if (!page)
        return;
    // Read before the page joins the layout, which may resize it to fit the window.
    const QSize size = page->size();
    page->setParent(this);
    layout()->addWidget(page);
    page->show();
    // A page without a usable size leaves the window's size alone.
    if (size.isValid() && !size.isEmpty())
        resize(size);
}

void HomeFeatureWindow::deminiaturize() {
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void HomeFeatureWindow::closeEvent(QCloseEvent *event) {
    if (windowShouldClose && !windowShouldClose(this)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
