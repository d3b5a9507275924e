#pragma once

#include <QList>
#include <QRect>

// The windows shown on the desktop, for lighting the window under the mouse: their frames in
// global points (y-down), the frontmost first. Empty where the display offers no list (no
// X11 connection): the whole screen is lit then.
class WindowList {
public:
    static QList<QRect> frontToBack();
};
