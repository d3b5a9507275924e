/*
 * Reads the file into memory once, so that the completeness test, the decoder and the returned
 * bytes all use the same data. The size is asked for before any pixels are decoded, and it decides
 * whether the picture is refused, scaled or taken as it is.
 */
#include "core/ChosenPicture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include "core/PictureFile.h"

ChosenPicture::Result ChosenPicture::read(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, {}, PictureFile::kUnreadable};
    // A JPEG cut off before its end would decode with its missing part grey.
    const QByteArray data = file.readAll();
    if (PictureFile::isJpeg(data) && !PictureFile::isCompleteJpeg(data))
        return {{}, {}, PictureFile::kIncomplete};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return {{}, {}, PictureFile::kUnreadable};
    const QSize bound(kMaxSide, kMaxSide);
    const bool tooLarge = size.width() > kMaxSide || size.height() > kMaxSide;
    const bool scaledAsDecoded = reader.format() == "jpeg";
    // A 6000 × 5000 PNG has 30,000,000 pixels, below the limit of 33,554,432, and goes on; 8000 ×
    // 6000 has 48,000,000 and is refused. The product is taken in qint64 to avoid overflowing int.
    if (tooLarge && !scaledAsDecoded && qint64(size.width()) * size.height() > kMaxWholeDecodePixels)
        return {{}, {}, QStringLiteral("图片尺寸过大，请选择宽高不超过4000*4000的图片")};
    if (tooLarge)
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    QImage picture = reader.read();
    if (picture.isNull())
        return {{}, {}, PictureFile::kUnreadable};
    // A picture turned by its orientation tag is bounded as it is shown.
    if (picture.width() > kMaxSide || picture.height() > kMaxSide)
        picture = picture.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return {picture, data, {}};
}
