#include "core/ChosenPicture.h"

#include <QImageReader>

ChosenPicture::Result ChosenPicture::read(const QString &path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, QStringLiteral("图片无法读取")};
    const QSize bound(kMaxSide, kMaxSide);
    const bool tooLarge = size.width() > kMaxSide || size.height() > kMaxSide;
    const bool scaledAsDecoded = reader.format() == "jpeg";
    if (tooLarge && !scaledAsDecoded && qint64(size.width()) * size.height() > kMaxWholeDecodePixels)
        return {{}, QStringLiteral("图片尺寸过大，请选择宽高不超过4000*4000的图片")};
    if (tooLarge)
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return {{}, QStringLiteral("图片无法读取")};
    // A picture turned by its orientation tag is bounded as it is shown.
    if (picture.width() > kMaxSide || picture.height() > kMaxSide)
        picture = picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {picture, {}};
}
