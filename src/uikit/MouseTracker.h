#pragma once

#include <QPointer>
#include <QWidget>

#include "uikit/MouseTrackable.h"

// A transparent child view that covers its host and reports the pointer entering and leaving
// the host's bounds to one observer. After every change of the host's geometry or window it
// reports the current state again. Clicks pass through it to the host's views.
class MouseTracker : public QWidget, public MouseTrackable {
    Q_OBJECT
public:
    // The host's tracker, created and installed on first use (one per view).
    static MouseTracker *of(QWidget *host);

    void subscribe(MouseTrackOption option, Observer observer) override;

    MouseMoveEvent lastEvent() const { return m_event; }
    MouseTrackOption option() const { return m_option; }

    // Re-installs the tracking area and reports whether the pointer is inside now.
    void updateTrackingAreas();
    void mouseEntered();
    void mouseExited();
    void mouseDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MouseTracker(QWidget *host);
    void report(MouseMoveEvent e);

    QPointer<QWidget> m_host;
    Observer m_observer;
    MouseTrackOption m_option;
    MouseMoveEvent m_event = MouseMoveEvent::exited;
    bool m_watchingPresses = false;
    qulonglong m_lastPress = 0;
};

// Reports hover of the view as a flag (true on entering, false on leaving).
void onHover(QWidget *view, MouseTrackOption option, std::function<void(bool)> handler);
