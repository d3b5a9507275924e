#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Keeps a view covering its host edge to edge (left, right, top and bottom pinned), through
// every resize of the host, until the view is moved to another host or removed.
class EdgePin : public QObject {
    Q_OBJECT
public:
    // Adds view to host as its topmost subview, pins its four edges to the host's and shows it.
    static void addAndPin(QWidget *view, QWidget *host);
    // Pins an existing subview's edges to its host without changing its stacking.
    static void pin(QWidget *view, QWidget *host);
    // Takes view out of its superview (it stays alive, hidden, for a later showing).
    static void removeFromSuperview(QWidget *view);
    // The host a notice covers: the view's superview, else the view itself.
    static QWidget *superviewOrSelf(QWidget *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EdgePin(QWidget *view);
    void follow(QWidget *host);

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_host;
};
