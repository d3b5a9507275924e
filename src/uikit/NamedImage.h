#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The application's pictures, looked up by name among the resources (":/images/NAME.svg",
// then ".png"). Vector pictures are drawn at the size they are shown.
class NamedImage {
public:
    static bool exists(const QString &name);
    // The picture drawn into size (device pixels), keeping its aspect ratio; null when unknown.
    static QImage render(const QString &name, const QSize &size);
    // The picture's natural size in points; invalid when unknown.
    static QSize naturalSize(const QString &name);
    static QString resourcePath(const QString &name);
};
