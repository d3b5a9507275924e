#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

#include <functional>

// Base of the sign-in forms, widgets and panels: mouse presses and releases on the view's own
// area are written to the log and stop here, so nothing behind the form receives them. The
// static helpers build the labels and pictures the forms are made of.
class SignInView : public QWidget {
    Q_OBJECT
public:
    explicit SignInView(QWidget *parent = nullptr);

    // Picture "name" of the sign-in artwork (empty when there is none).
    static QPixmap image(const QString &name, int size);
    // A picture view showing "name" at size × size.
    static QLabel *imageView(const QString &name, int size, QWidget *parent);
    static void setImage(QLabel *view, const QString &name);
    // A read-only label: system font of pixel size px, colour c, clear background.
    static QLabel *label(const QString &text, int px, const QColor &c, QWidget *parent);
    // Runs fn when the widget is clicked (pressed and released inside it with the left button).
    static void onClick(QWidget *widget, std::function<void()> fn);
    // The standard sign-in card: white, corner radius 5.
    static QWidget *card(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
