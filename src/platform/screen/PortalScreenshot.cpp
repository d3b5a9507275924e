#include "platform/screen/PortalScreenshot.h"

#include <QDBusConnection>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include "platform/screen/PortalRequest.h"

namespace {
// Far above any screen's picture; a larger file is not a screenshot.
constexpr qint64 kMaxFileBytes = 512ll * 1024 * 1024;
} // namespace

void PortalScreenshot::take(const QDBusConnection &bus, QObject *context, Done done, int timeoutMs) {
    const QVariantMap options{{QStringLiteral("interactive"), false}, {QStringLiteral("modal"), false}};
    PortalRequest::send(
        bus, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("Screenshot"), {QString()},
        options, timeoutMs, context,
        [done = std::move(done)](uint response, const QVariantMap &results, const QString &error) {
            if (response != PortalRequest::success) {
                done({}, error.isEmpty() ? QStringLiteral("the desktop portal refused the screenshot (%1)")
                                                .arg(response)
                                         : error);
                return;
            }
            QString why;
            const QImage picture = readAnswer(results.value(QStringLiteral("uri")).toString(), &why);
            done(picture, why);
        });
}

QImage PortalScreenshot::readAnswer(const QString &uri, QString *error) {
    const QUrl url(uri);
    if (!url.isLocalFile()) {
        *error = QStringLiteral("the portal's answer is not a local file: \"%1\"").arg(uri.left(200));
        return {};
    }
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile()) {
        *error = QStringLiteral("the portal's answer is not a plain file: %1").arg(path);
        return {};
    }
    QImage picture;
    if (info.size() > kMaxFileBytes) {
        *error = QStringLiteral("the portal's picture is too large (%1 bytes)").arg(info.size());
    } else {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        picture = reader.read();
        if (picture.isNull())
            *error = QStringLiteral("the portal's picture does not decode: %1").arg(reader.errorString());
    }
    // The file was made for this request alone.
    QFile::remove(path);
    return picture;
}
