#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

class QDBusConnection;

// A still picture of the whole desktop from the desktop portal's Screenshot interface, taken
// without asking the user (non-interactive): the way to see the screen in a Wayland session,
// where a client cannot read other windows' pixels. The portal answers with a file; it is read
// and removed.
class PortalScreenshot {
public:
    using Done = std::function<void(const QImage &picture, const QString &error)>;

    // Long enough for a desktop that asks the user the first time.
    static constexpr int kTimeoutMs = 60000;

    // done runs once on the main thread (never before take returns): the picture, or a null
    // picture and why there is none. Nothing runs when context is gone by then.
    static void take(const QDBusConnection &bus, QObject *context, Done done, int timeoutMs = kTimeoutMs);

    // The picture in the portal's answer: a local file URI (file://), read whole, then the
    // file removed. A link, a folder, a remote URI or a file that does not decode give a null
    // picture and the reason; a link or a folder is left where it is.
    static QImage readAnswer(const QString &uri, QString *error);
};
