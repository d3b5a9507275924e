/*
 * Turns a picture name into a resource path and answers existence, natural size and rendering from
 * that one lookup, so they agree on which file a name means. The path's suffix then chooses
 * between vector and bitmap handling.
 */
#include "uikit/NamedImage.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

QString NamedImage::resourcePath(const QString &name) {
    if (name.isEmpty())
        return {};
    for (const char *ext : {".svg", ".png"}) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(ext);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

bool NamedImage::exists(const QString &name) {
    return !resourcePath(name).isEmpty();
}

QSize NamedImage::naturalSize(const QString &name) {
    const QString path = resourcePath(name);
    if (path.isEmpty())
        return {};
    if (path.endsWith(QLatin1String(".svg")))
        return QSvgRenderer(path).defaultSize();
    return QImage(path).size();
}

QImage NamedImage::render(const QString &name, const QSize &size) {
    const QString path = resourcePath(name);
    if (path.isEmpty() || size.isEmpty())
        return {};
    if (!path.endsWith(QLatin1String(".svg")))
        return QImage(path).scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QSvgRenderer svg(path);
    // The image takes the fitted size, not the asked one: a 24 × 12 picture rendered into 100 ×
    // 100 gives an image of 100 × 50, with no transparent bands added.
    const QSize target = svg.defaultSize().scaled(size, Qt::KeepAspectRatio);
    QImage img(target, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    return img;
}
