/*
 * Scales colour components from 0–255 to the 0–1 range Qt expects, and keeps one QFont per pixel
 * size in a static hash filled on first request.
 */
#include "core/AppTheme.h"

#include <QHash>

QColor rgbColor(double red, double green, double blue, double alpha) {
    return QColor::fromRgbF(float(red / 255.0), float(green / 255.0), float(blue / 255.0), float(alpha));
}

const QFont &systemFont(int pixelSize) {
    static QHash<int, QFont> fonts;
    auto it = fonts.find(pixelSize);
    if (it == fonts.end()) {
        QFont f;
        f.setPixelSize(pixelSize);
        it = fonts.insert(pixelSize, f);
    }
    return it.value();
}
