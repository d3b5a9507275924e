/*
 * Lists the desktop's screens and grabs still pictures of them through Qt; frames follows the
 * order of screens, so an index into one fits the other.
 */
#include "platform/screen/ScreenCapture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

QList<QScreen *> ScreenCapture::screens() {
    QList<QScreen *> list = QGuiApplication::screens();
    QScreen *primary = QGuiApplication::primaryScreen();
    // Moves the primary screen to the front while the others keep their relative order.
    if (primary && list.removeOne(primary))
        list.prepend(primary);
    return list;
}

QList<QRect> ScreenCapture::frames() {
    QList<QRect> out;
    for (QScreen *s : screens())
        out.append(s->geometry());
    return out;
}

QImage ScreenCapture::grab(QScreen *screen, const QRect &region) {
    if (!screen)
        return {};
    const QRect r = region.isEmpty() ? QRect(QPoint(0, 0), screen->geometry().size()) : region;
    const QPixmap shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    QImage image = shot.toImage();
    if (image.isNull())
        return {};
    // Without the ratio a grab of 800 points at ratio 2 would count as 1600 points wide.
    image.setDevicePixelRatio(screen->devicePixelRatio());
    return image;
}
