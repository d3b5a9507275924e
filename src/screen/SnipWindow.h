#pragma once

#include <QImage>
#include <QWidget>

class SnipWindowController;

// The borderless window laid over one whole screen while a capture tool is open. It shows the
// screen's frozen picture (darkened for the region picker) and hands its mouse to its controller.
class SnipWindow : public QWidget {
    Q_OBJECT
public:
    explicit SnipWindow(SnipWindowController *controller);

    void setBackground(const QImage &picture) {
        m_background = picture;
        update();
    }

    // Shows the window over its screen: full-screen on Wayland, where a compositor places
    // windows itself and keeps none above the others on a client's word; else as placed.
    void showOverScreen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    SnipWindowController *m_controller;
    QImage m_background;
};
