#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

// Still pictures of every screen for the capture tools, taken whichever way this session
// allows: straight from the display (QScreen::grabWindow) where that works, and through the
// desktop portal's Screenshot in a Wayland session, natively (where a grab gives nothing) and
// under XWayland (where it comes back all black).
class DesktopCapture {
public:
    // One picture per screen, in ScreenCapture::screens() order, each at the screen's full
    // resolution (its device-pixel ratio set); empty, with error, when none could be taken.
    struct Result {
        QList<QImage> pictures;
        QString error;
    };
    using Done = std::function<void(const Result &)>;

    // Runs done before returning when the display gives the pictures; else once the portal has
    // answered (nothing runs when context is gone by then).
    static void captureScreens(QObject *context, Done done);

    // Whether the session is a Wayland session, for the process itself or under XWayland.
    static bool isWaylandSession();
    // Whether the picture has no pixel other than black (how XWayland answers a grab).
    static bool isAllBlack(const QImage &picture);
    // The part of a picture of the whole desktop (frames' bounding box) that shows each frame,
    // each with the picture's scale as its device-pixel ratio; a frame outside the picture
    // gets a null picture.
    static QList<QImage> cutPerScreen(const QImage &desktop, const QList<QRect> &frames);
};
