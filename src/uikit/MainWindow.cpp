#include "uikit/MainWindow.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/log/LogPrint.h"

namespace {
QPointer<MainWindow> g_shared;
} // namespace

MainWindow *MainWindow::shared() {
    return g_shared;
}

void MainWindow::setShared(MainWindow *window) {
    g_shared = window;
}

MainWindow::MainWindow(const QSize &contentSize, QWidget *parent)
    : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Velqo"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    resize(contentSize);
    m_contentSize = contentSize;
    setAutoFillBackground(true);
    applyWindowFlags();
}

void MainWindow::setContentViewController(QWidget *page) {
    if (page == m_content)
        return;
    if (m_content) {
        m_content->hide();
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = page;
    if (page) {
        page->setParent(this);
        layout()->addWidget(page);
        layout()->activate(); // drops the old page's minimum from the window's
        const QSize size = contentSizeFor(page);
        // A window the user may not resize keeps exactly the page's size.
        if (m_styleMask & resizable)
            resize(size);
        else
            setFixedSize(size);
        page->lower(); // overlays laid over the window stay above the page
        page->show();
        logPrint(QStringLiteral("main window shows %1").arg(QLatin1String(page->metaObject()->className())));
    }
}

QSize MainWindow::contentSizeFor(QWidget *page) const {
    // The size the window was made with, grown to what the page needs at least and shrunk to
    // what it can take at most: a page of a fixed size (the sign-in forms, 800 × 550) gets a
    // window of its size. A page may widen it later (home with its AI panel).
    const QSize need = page->minimumSizeHint().expandedTo(page->minimumSize());
    QSize most = page->maximumSize();
    if (QLayout *pageLayout = page->layout())
        most = most.boundedTo(pageLayout->maximumSize());
    return m_contentSize.boundedTo(most).expandedTo(need);
}

void MainWindow::setStyleMask(int mask) {
    if (mask == m_styleMask)
        return;
    m_styleMask = mask;
    applyWindowFlags();
}

void MainWindow::setStandardButtonHidden(StandardButton button, bool hidden) {
    (button == StandardButton::zoom ? m_zoomHidden : m_miniaturizeHidden) = hidden;
    applyWindowFlags();
}

void MainWindow::applyWindowFlags() {
    Qt::WindowFlags flags = Qt::Window;
    if (!(m_styleMask & titled)) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (m_styleMask & closable)
            flags |= Qt::WindowCloseButtonHint;
        if ((m_styleMask & miniaturizable) && !m_miniaturizeHidden)
            flags |= Qt::WindowMinimizeButtonHint;
        if ((m_styleMask & resizable) && !m_zoomHidden)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    const bool wasVisible = isVisible();
    const QRect frame = geometry();
    if (flags != windowFlags()) {
        setWindowFlags(flags); // hides the window
        setGeometry(frame);
    }
    if (m_styleMask & resizable) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setFixedSize(frame.size());
    }
    if (wasVisible && !isVisible())
        show();
}

QColor MainWindow::backgroundColor() const {
    return palette().color(QPalette::Window);
}

void MainWindow::setBackgroundColor(const QColor &color) {
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void MainWindow::makeKeyAndOrderFront() {
    show();
    raise();
    activateWindow();
}

void MainWindow::deminiaturize() {
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    makeKeyAndOrderFront();
}

void MainWindow::center() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect r = geometry();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
}

void MainWindow::mousePressEvent(QMouseEvent *event) {
    // The window moves when its background is dragged (presses no page control took).
    if (m_movableByBackground && event->button() == Qt::LeftButton && windowHandle() &&
        windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
