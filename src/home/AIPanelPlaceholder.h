#pragma once

#include <QWidget>

// Stands in the AI panel's place while the AI page is not built yet: a white area of the
// panel's size, so home has its final width from the start. Building the page loads the web
// engine, which holds the UI thread for a while; drawnOnce() comes after the placeholder's
// first paint has gone to the screen, so home is seen before that wait.
class AIPanelPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit AIPanelPlaceholder(QWidget *parent = nullptr);

Q_SIGNALS:
    void drawnOnce();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_drawn = false;
};
