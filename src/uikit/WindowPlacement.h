#pragma once

#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where a new top-level window opens: centred over the window it is opened from (or its
// screen), wholly inside that screen's free area, title bar included, and no larger than it.
class WindowPlacement {
public:
    // Room kept above the content for the window manager's title bar while the frame is not
    // known yet (a window that has not been shown).
    static constexpr int kTitleBarAllowance = 40;

    // The frame of a window whose content wants contentSize, centred over the frame `over`
    // and kept inside area; the content is shrunk where area is too small.
    static QRect frameOver(const QSize &contentSize, const QRect &over, const QRect &area);

    // Sizes and places a window that has not been shown yet: centred over the window of
    // anchor (the primary screen when there is none) on that window's screen.
    static void placeNew(QWidget *window, const QSize &contentSize, const QWidget *anchor);
};
