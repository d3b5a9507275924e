#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

// The screen region kept for the quick translation: "screen_x", "screen_y", "screen_w",
// "screen_h" (points inside its screen, origin at the screen's bottom-left, y up, rounded up)
// and "screen_index" (the position, in the list of screens, of the screen that holds it).
class SavedRegion {
public:
    // Stores a selection given in its overlay's y-down points; screenHeight is that screen's.
    // Returns the stored y-up rectangle.
    static QRectF save(const QRectF &selection, double screenHeight, int screenIndex);

    // The saved region as it lies on the screen at screenIndex (y-down points of that screen);
    // nullopt when it belongs to another screen. Nothing saved: 400 x 500 at (100, 100) from the
    // bottom-left of the first screen.
    static std::optional<QRect> restore(int screenIndex, double screenHeight);

    static bool isSaved();
};
