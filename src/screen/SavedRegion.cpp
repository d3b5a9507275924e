/*
 * Keeps one selection rectangle in the user defaults, turning it to y-up on saving and back to
 * y-down on restoring. save writes all five keys together, which is why isSaved can test one of
 * them.
 */
#include "screen/SavedRegion.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/screen/ScreenGeometry.h"

QRectF SavedRegion::save(const QRectF &selection, double screenHeight, int screenIndex) {
    const QRectF yUp = ScreenGeometry::roundedUp(ScreenGeometry::flip(selection, screenHeight));
    UserDefaults &d = UserDefaults::standard();
    d.setValue(QStringLiteral("screen_x"), yUp.x());
    d.setValue(QStringLiteral("screen_y"), yUp.y());
    d.setValue(QStringLiteral("screen_w"), yUp.width());
    d.setValue(QStringLiteral("screen_h"), yUp.height());
    d.setValue(QStringLiteral("screen_index"), qint64(screenIndex));
    return yUp;
}

bool SavedRegion::isSaved() {
    return UserDefaults::standard().contains(QStringLiteral("screen_x"));
}

std::optional<QRect> SavedRegion::restore(int screenIndex, double screenHeight) {
    const UserDefaults &d = UserDefaults::standard();
    // These values stand when nothing is saved: on a screen 1080 points high the top edge lies at
    // 1080 - 100 - 500 = 480 from the top.
    QRectF yUp(100, 100, 400, 500);
    int index = 0;
    if (isSaved()) {
        yUp = QRectF(d.doubleValue(QStringLiteral("screen_x")), d.doubleValue(QStringLiteral("screen_y")),
                     d.doubleValue(QStringLiteral("screen_w")), d.doubleValue(QStringLiteral("screen_h")));
        index = int(d.integer(QStringLiteral("screen_index")));
    }
    if (index != screenIndex)
        return std::nullopt;
    // toAlignedRect grows fractional edges outwards, so no part of the region is cut off.
    return ScreenGeometry::flip(yUp, screenHeight).toAlignedRect();
}
