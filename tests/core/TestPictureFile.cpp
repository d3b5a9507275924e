/*
 * Checks that a JPEG cut short is told apart from a whole one and from data that is no picture.
 * Each row builds its bytes in memory; the test writes them to a temporary file, reads it through
 * ChosenPicture::read and compares the error text and the picture.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include "core/ChosenPicture.h"
#include "core/PictureFile.h"
#include "support/TestRegistry.h"

namespace {

QByteArray jpeg(const QImage &image, bool progressive = false) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return out;
}

// The varied pixels compress badly, which keeps the picture data long enough for the cuts below to
// fall inside it.
QImage noisy(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * y) % 256, (x + y * 11) % 256));
    return image;
}

// A JPEG whose APP1 segment carries a whole small JPEG (an Exif thumbnail does), so an end
// marker appears long before the picture's own end.
QByteArray withThumbnail(const QByteArray &picture) {
    // The thumbnail is a complete JPEG with start and end markers of its own.
    const QByteArray thumb = jpeg(noisy(16, 16));
    QByteArray app1 = QByteArray("Exif\0\0", 6) + thumb;
    // The segment length counts its own two bytes but not the marker, and is stored high byte
    // first. It must fit into 16 bits, which the 16 × 16 thumbnail ensures.
    const int length = int(app1.size()) + 2;
    QByteArray segment("\xFF\xE1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    // The first two bytes are the start marker, which has to stay in front; the segment follows
    // directly after it.
    return picture.left(2) + segment + app1 + picture.mid(2);
}

// The file is closed and flushed when the function returns, before the path is read. The caller
// must keep dir alive, as its destructor deletes the file.
QString writeFile(QTemporaryDir &dir, const QByteArray &data) {
    const QString path = dir.filePath(QStringLiteral("picture.jpg"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A JPEG cut anywhere before its end marker is refused with its own message; a whole one
    // (also with bytes after its end, or a thumbnail inside) is read.
    void truncatedJpegIsRefused_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("error");
        const QByteArray whole = jpeg(noisy(320, 240));
        const QByteArray progressive = jpeg(noisy(320, 240), true);
        const QByteArray thumbed = withThumbnail(whole);
        QTest::newRow("whole") << whole << QString();
        QTest::newRow("whole, progressive") << progressive << QString();
        QTest::newRow("whole, with thumbnail") << thumbed << QString();
        QTest::newRow("bytes after the end") << whole + QByteArray(100, '\0') << QString();
        QTest::newRow("cut at two thirds") << whole.left(whole.size() * 2 / 3) << PictureFile::kIncomplete;
        // The last two bytes are the end marker, so all picture data is there and the file must
        // still be refused.
        QTest::newRow("last two bytes missing") << whole.left(whole.size() - 2) << PictureFile::kIncomplete;
        QTest::newRow("progressive, cut") << progressive.left(progressive.size() / 2) << PictureFile::kIncomplete;
        // The thumbnail's end marker survives this cut, so finding just any end marker is not
        // enough.
        QTest::newRow("thumbnail whole, picture cut")
            << thumbed.left(thumbed.size() - 500) << PictureFile::kIncomplete;
        QTest::newRow("cut in the header") << whole.left(40) << PictureFile::kIncomplete;
        QTest::newRow("no picture") << QByteArray("not a picture") << PictureFile::kUnreadable;
    }
    void truncatedJpegIsRefused() {
        QFETCH(QByteArray, data);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const ChosenPicture::Result r = ChosenPicture::read(writeFile(dir, data));
        QCOMPARE(r.error, error);
        // A result has either a picture or an error, never both and never neither.
        QCOMPARE(r.picture.isNull(), !error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(r.picture.size(), QSize(320, 240));
    }
};

VELQO_TEST(TestPictureFile)
#include "TestPictureFile.moc"
