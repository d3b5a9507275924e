#pragma once

#include <QImage>
#include <QList>
#include <QRect>

class QScreen;

// The screens of the desktop and still pictures of them.
class ScreenCapture {
public:
    // The screens in the platform's order (the primary screen first).
    static QList<QScreen *> screens();
    // Each screen's frame in global Qt coordinates (points, y-down), in the order of screens().
    static QList<QRect> frames();

    // A still picture of a region of one screen (region in the screen's own points, y-down; an
    // empty region takes the whole screen) with every window on it, at the screen's full
    // resolution: the picture's device-pixel ratio is the screen's. Null when it cannot be taken.
    static QImage grab(QScreen *screen, const QRect &region = {});
};
