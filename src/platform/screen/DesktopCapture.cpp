/*
 * Takes one picture per screen, first straight from the display and, when a Wayland session leaves
 * any of them missing or black, through the desktop portal. The portal's single picture of the
 * whole desktop is cut back into the screens' order by cutPerScreen(). Both ways end in the same
 * done callback.
 */
#include "platform/screen/DesktopCapture.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include <cmath>

#include "platform/log/LogPrint.h"
#include "platform/screen/PortalScreenshot.h"
#include "platform/screen/ScreenCapture.h"

bool DesktopCapture::isWaylandSession() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    // Under XWayland the Qt platform is not "wayland", so the environment has to tell.
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

bool DesktopCapture::isAllBlack(const QImage &picture) {
    if (picture.isNull())
        return false;
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            // Format_RGB32 keeps 0xff in the top byte; without the mask a black pixel would count
            // as coloured.
            if ((line[x] & 0x00ffffff) != 0)
                return false;
        }
    }
    return true;
}

QList<QImage> DesktopCapture::cutPerScreen(const QImage &desktop, const QList<QRect> &frames) {
    QRect all;
    for (const QRect &f : frames)
        all |= f;
    QList<QImage> out;
    if (desktop.isNull() || all.isEmpty()) {
        // One null picture per frame, so that positions in the list still match the screens.
        for (qsizetype i = 0; i < frames.size(); ++i)
            out.append(QImage());
        return out;
    }
    // Two 1920 x 1080 frames side by side and a picture 7680 wide give 7680 / 3840 = 2, so the
    // second frame starts at pixel 3840. Subtracting the bounding box's origin lets screens have
    // negative coordinates.
    const qreal scale = qreal(desktop.width()) / all.width();
    for (const QRect &f : frames) {
        const QRect px(int(std::lround((f.x() - all.x()) * scale)), int(std::lround((f.y() - all.y()) * scale)),
                       int(std::lround(f.width() * scale)), int(std::lround(f.height() * scale)));
        QImage part = px.intersects(desktop.rect()) ? desktop.copy(px) : QImage();
        if (!part.isNull())
            part.setDevicePixelRatio(scale);
        out.append(part);
    }
    return out;
}

void DesktopCapture::captureScreens(QObject *context, Done done) {
    const QList<QScreen *> screens = ScreenCapture::screens();
    // Only a Wayland session has the portal to turn to, so only there are the pictures checked.
    const bool wayland = isWaylandSession();
    Result direct;
    bool usable = !screens.isEmpty();
    for (QScreen *s : screens) {
        const QImage picture = ScreenCapture::grab(s);
        // One unusable screen spoils the whole set, but the loop goes on, because without Wayland
        // the list is reported as it is and needs an entry for each screen.
        usable = usable && !picture.isNull() && !(wayland && isAllBlack(picture));
        direct.pictures.append(picture);
    }
    if (usable || !wayland) {
        done(direct);
        return;
    }
    logPrint(QStringLiteral("screen: the display gives no picture of the screen; asking the desktop portal"));
    QList<QRect> frames;
    QRect desktop;
    for (QScreen *s : screens) {
        frames.append(s->geometry());
        desktop |= s->geometry();
    }
    PortalScreenshot::take(QDBusConnection::sessionBus(), context, desktop.size(),
                           [done = std::move(done), frames](const QImage &desktop, const QString &error) {
                               Result r;
                               if (desktop.isNull()) {
                                   logPrint(QStringLiteral("screen: no screenshot from the portal: ") + error);
                                   r.error = QStringLiteral("无法获取屏幕画面：当前桌面没有提供截图服务");
                               } else {
                                   r.pictures = cutPerScreen(desktop, frames);
                               }
                               done(r);
                           });
}
