#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

// A window of the home screen holding one page: a feature window, the screen-translation
// window or a customer-service chat window. Built from a recipe: the starting size (the page's
// own size replaces it once the page is set), the style mask bits of the main window
// (1 titled, 2 closable, 4 miniaturisable, 8 resizable), the background and whether it floats
// above normal windows. Closing only hides it unless its owner says otherwise.
class HomeFeatureWindow : public QWidget {
    Q_OBJECT
public:
    struct Recipe {
        QSize size;
        int styleMask = 0;
        QColor background = Qt::white;
        bool floating = false;
    };

    explicit HomeFeatureWindow(const Recipe &recipe);

    int styleMask() const { return m_styleMask; }
    bool isFloating() const { return m_floating; }
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);

    // Makes page the window's content (owned) and takes its size.
    void setContentViewController(QWidget *page);
    QWidget *contentViewController() const { return m_content; }

    // Asked when the window is about to close; the window closes when it answers true.
    // Without one the window always closes.
    std::function<bool(HomeFeatureWindow *window)> windowShouldClose;

    // Shows the window, from the minimised state too, in front.
    void deminiaturize();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPointer<QWidget> m_content;
    int m_styleMask;
    bool m_floating;
};
