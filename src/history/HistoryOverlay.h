#pragma once

#include <QColor>
#include <QWidget>

class QPushButton;

// The look and manners of the history overlays: a dimmed backdrop over the whole container it
// is added to, a centred panel with rounded corners, clicks that never reach what lies
// behind, and a click on the backdrop (outside the panel) that calls backdropTapped().
class HistoryOverlay : public QWidget {
    Q_OBJECT
public:
    // Adds the overlay above everything else in container and keeps it covering it.
    void attach(QWidget *container);
    // Takes the overlay out of its container; it stays alive for a later attach().
    void detach();

    QWidget *panel() const { return m_panel; }

    // A flat push button showing a named picture from the resources (":/images/NAME.svg").
    static QPushButton *imageButton(const QString &imageName, const QSize &size, QWidget *parent);
    static void setButtonImage(QPushButton *button, const QString &imageName);

    void bgTap();

protected:
    HistoryOverlay(qreal backdropAlpha, const QColor &panelColor, QWidget *parent);
    // Places the panel in the overlay's rect.
    virtual QRect panelGeometry() const = 0;
    virtual void backdropTapped() = 0;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal m_backdropAlpha;
    QWidget *m_panel;
    bool m_pressedOnBackdrop = false;
};
