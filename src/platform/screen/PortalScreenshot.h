#pragma once

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QDBusConnection;

// A still picture of the whole desktop from the desktop portal's Screenshot interface, taken
// without asking the user (non-interactive): the way to see the screen in a Wayland session,
// where a client cannot read other windows' pixels. The portal answers with a file name.
//
// That file is read when it is a plain local file (no link) whose picture has the screens'
// shape, and decoded within what a picture of that size needs (Qt's default limit of 128 MB
// is too small for three 4K screens side by side). It is removed only when it is, beyond
// doubt, the portal's answer to this request: it decoded as a picture of the screens, it was
// written after the request was sent, and it lies directly in a folder where portals leave
// their screenshots (answerFolders), reached without a linked folder. Anything else the portal
// names (a user's document, a picture elsewhere) is left where it is.
class PortalScreenshot {
public:
    using Done = std::function<void(const QImage &picture, const QString &error)>;

    // What the answer to one request must look like.
    struct Expected {
        QSize desktop;     // the screens' bounding box, in device-independent pixels
        QDateTime askedAt; // when the request was sent
    };
    // How far the picture's scale may be from the screens' points (a compositor scale Qt does
    // not know of), each way.
    static constexpr double kMaxScale = 4;

    // Long enough for a desktop that asks the user the first time.
    static constexpr int kTimeoutMs = 60000;

    // done runs once on the main thread (never before take returns): the picture, or a null
    // picture and why there is none. Nothing runs when context is gone by then.
    static void take(const QDBusConnection &bus, QObject *context, QSize desktop, Done done,
                     int timeoutMs = kTimeoutMs);

    // The picture in the portal's answer (a file:// URI), read as described above, and the file
    // removed when it is the answer. A link, a folder, a remote URI, a file that does not
    // decode or whose picture does not have the screens' shape give a null picture and the
    // reason.
    static QImage readAnswer(const QString &uri, const Expected &expected, QString *error);

    // Where desktop portals leave screenshots, as real paths: the temporary folder (the wlroots
    // and KDE portals: /tmp/out.png, a temporary file) and the user's Pictures folder and its
    // Screenshots folder (GNOME's).
    static QStringList answerFolders();
};
