#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

// The one main window of the application. Screens replace each other by becoming its content
// view controller; the window, its frame and its hot keys stay. Closing it only hides it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    // Style mask bits, as the pages set them: 0 is borderless, 15 a normal titled window.
    enum StyleMask : int {
        borderless = 0,
        titled = 1,
        closable = 2,
        miniaturizable = 4,
        resizable = 8,
        standard = titled | closable | miniaturizable | resizable,
    };
    enum class StandardButton { miniaturize, zoom };

    explicit MainWindow(const QSize &contentSize = QSize(1000, 500), QWidget *parent = nullptr);

    // Shows page in the window and takes ownership of it; the previous page is deleted once
    // control returns to the event loop (it may be the caller).
    void setContentViewController(QWidget *page);
    QWidget *contentViewController() const { return m_content; }

    int styleMask() const { return m_styleMask; }
    void setStyleMask(int mask);
    // A hidden button stays hidden whatever the style mask says.
    void setStandardButtonHidden(StandardButton button, bool hidden);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // Whether a drag on the window's background moves the window (it does unless a page says no).
    bool isMovableByWindowBackground() const { return m_movableByBackground; }
    void setMovableByWindowBackground(bool movable) { m_movableByBackground = movable; }

    // Shows the window, brings it to the front and gives it the keyboard focus.
    void makeKeyAndOrderFront();
    // Brings a minimised or hidden window back.
    void deminiaturize();
    void center();

    // The application's main window, set by whoever builds it; nullptr while there is none.
    static MainWindow *shared();
    static void setShared(MainWindow *window);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void applyWindowFlags();
    // The size the window takes for page.
    QSize contentSizeFor(QWidget *page) const;

    QPointer<QWidget> m_content;
    QSize m_contentSize; // the size the window was made with
    int m_styleMask = closable;
    bool m_miniaturizeHidden = false;
    bool m_zoomHidden = false;
    bool m_movableByBackground = true;
};
