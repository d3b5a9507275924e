/*
 * Asks the desktop portal for a picture of the whole desktop and turns the file it names into a
 * QImage. take keeps the desktop's size and the time of asking in an Expected, sends the call
 * through PortalRequest and hands the URI of a successful answer to readAnswer. There the checks
 * run from cheap to costly: kind of file, bytes, shape, then decoding. A failed check leaves the
 * file in place and puts the reason in error; deletion comes last and depends on
 * isThisRequestsAnswer.
 */
#include "platform/screen/PortalScreenshot.h"

#include <algorithm>
#include <cmath>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>

#include "platform/log/LogPrint.h"
#include "platform/screen/PortalRequest.h"

namespace {
// Far above any screen's picture; a larger file is not a screenshot.
constexpr qint64 kMaxFileBytes = 512ll * 1024 * 1024;
constexpr qint64 kDefaultAllocationMb = 128;
constexpr qint64 kMaxAllocationMb = 2047;
// File times may be kept to the second.
constexpr qint64 kClockSlackMs = 2000;

// Whether a picture of that size shows the desktop: its shape, at a scale within bounds
// (rounded per screen, so a pixel or so either way).
bool hasScreensShape(QSize picture, QSize desktop) {
    // A size the reader cannot tell is invalid and counts as empty, so it fails here; the division
    // below thus has no zero width.
    if (picture.isEmpty() || desktop.isEmpty())
        return false;
    // The width sets the scale and the height must agree with it. For a 1920 × 1080 desktop, a
    // 2880 × 1621 picture gives scale 1.5 and an expected height of 1620; being 1 off is within
    // the 2.5 allowed.
    const double scale = double(picture.width()) / desktop.width();
    return scale >= 1 / PortalScreenshot::kMaxScale && scale <= PortalScreenshot::kMaxScale &&
           std::abs(picture.height() - desktop.height() * scale) <= scale + 1;
}

// The file was written for this request, directly in a folder where portals leave their
// answers, and no linked folder leads there.
bool isThisRequestsAnswer(const QFileInfo &file, const PortalScreenshot::Expected &expected) {
    // For a request at 12:00:05.700 a file stamped 12:00:05 still passes, since the bound is
    // 12:00:03.700.
    if (!expected.askedAt.isValid() || file.lastModified() < expected.askedAt.addMSecs(-kClockSlackMs))
        return false;
    const QString folder = QDir::cleanPath(file.absolutePath());
    // The canonical path has links resolved, so it equals the cleaned path only when no folder on
    // the way is a link.
    return QFileInfo(folder).canonicalFilePath() == folder &&
           PortalScreenshot::answerFolders().contains(folder);
}
} // namespace

void PortalScreenshot::take(const QDBusConnection &bus, QObject *context, QSize desktop, Done done,
                            int timeoutMs) {
    const QVariantMap options{{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}};
    // Noted before the call goes out, so that a file written for it is not older than askedAt.
    const Expected expected{desktop, QDateTime::currentDateTime()};
    PortalRequest::send(
        bus, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"), {QString()},
        options, timeoutMs, context,
        [done = std::move(done), expected](uint response, const QVariantMap &results, const QString &error) {
            if (response != PortalRequest::success) {
                done({}, error.isEmpty() ? QStringLiteral("the desktop portal refused the screenshot (%1)")
                                                .arg(response)
                                         : error);
                return;
            }
            QString why;
            const QImage picture =
                readAnswer(results.value(QStringLiteral("uri")).toString(), expected, &why);
            done(picture, why);
        });
}

QStringList PortalScreenshot::answerFolders() {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QStringList folders;
    for (const QString &folder :
         {QDir::tempPath(), QStringLiteral("/tmp"), pictures, pictures + QStringLiteral("/Screenshots")}) {
        // A folder that does not exist has an empty canonical path and is skipped; where the
        // temporary folder is /tmp, it is listed once.
        const QString real = QFileInfo(folder).canonicalFilePath();
        if (!real.isEmpty() && !folders.contains(real))
            folders.append(real);
    }
    return folders;
}

QImage PortalScreenshot::readAnswer(const QString &uri, const Expected &expected, QString *error) {
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        *error = QStringLiteral("the portal's answer is not a local file: \"%1\"").arg(uri.left(200));
        return {};
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // isFile follows links and would accept one that points to a file, so links are ruled out
    // first.
    if (info.isSymLink() || !info.isFile()) {
        *error = QStringLiteral("the portal's answer is not a plain file: %1").arg(path);
        return {};
    }
    if (info.size() > kMaxFileBytes) {
        *error = QStringLiteral("the portal's picture is too large (%1 bytes)").arg(info.size());
        return {};
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!hasScreensShape(size, expected.desktop)) {
        *error = QStringLiteral("the portal's answer is no picture of the screens (%1 × %2 for %3 × %4): %5")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(expected.desktop.width())
                     .arg(expected.desktop.height())
                     .arg(path);
        return {};
    }
    // What a picture of that size takes decoded, in 32-bit pixels, beyond Qt's default limit.
    const qint64 megabytes = qint64(size.width()) * size.height() * 4 / (1024 * 1024) + 1;
    // Two 8K screens side by side, 15360 × 4320, need 254 MB; smaller pictures keep the floor of
    // 128.
    reader.setAllocationLimit(int(std::clamp<qint64>(megabytes, kDefaultAllocationMb, kMaxAllocationMb)));
    const QImage picture = reader.read();
    if (picture.isNull()) {
        *error = QStringLiteral("the portal's picture does not decode: %1").arg(reader.errorString());
        return {};
    }
    if (isThisRequestsAnswer(info, expected))
        QFile::remove(path);
    else
        logPrint(QStringLiteral("screen: the portal's picture is left where it is: %1").arg(path));
    return picture;
}
