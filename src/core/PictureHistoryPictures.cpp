/*
 * Stores, reads and deletes the picture files of history records, with paths derived from the list
 * key, the record's time and the side. Reads prefer a picture still inline in the record and turn
 * to the file only when that text is empty. Formats are told from the bytes' header, since the
 * file names carry no format. load wraps read for the UI: it fixes the folder on the calling
 * thread and decodes on the one-thread pool.
 */
#include "core/PictureHistoryPictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>
#include <algorithm>

#include "core/BackgroundTask.h"
#include "core/GlobalFunctions.h"
#include "platform/log/LogPrint.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A TIFF larger than this in memory (about 100 megapixels) is kept as it came.
constexpr qint64 kMaxConvertedMegabytes = 800;

// The format of a picture's bytes as their header says; empty when they are no picture with a
// size.
QByteArray headerFormat(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && reader.size().isValid() ? reader.format() : QByteArray();
}

// Scales while decoding, and only downwards: with a bound of 2000 by 2000, a 4000 by 3000 picture
// comes out at 2000 by 1500 and a 1000 by 800 one keeps its size. An invalid bound means full
// size.
QImage decoded(QImageReader &reader, QSize bound) {
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (bound.isValid() && size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

QString PictureHistoryPictures::folder() {
    return folderFor(PictureHistoryModel::key().key());
}

QString PictureHistoryPictures::folderFor(const QString &listKey) {
    // The list's key ("imageHistorys" + userId) names the folder; encoded, so no user id can
    // lead out of it.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/picture-history/") + QString::fromLatin1(QUrl::toPercentEncoding(listKey));
}

// The name rests on timeStr alone, so two records of one list with the same time would share their
// files.
QString PictureHistoryPictures::filePath(const QString &folder, const PictureHistoryModel &record,
                                         Side side) {
    return folder + QLatin1Char('/') + timeStampText(record.timeStr) +
           (side == Side::source ? QStringLiteral(".source") : QStringLiteral(".translated"));
}

QString PictureHistoryPictures::inlineText(const PictureHistoryModel &record, Side side) {
    return side == Side::source ? record.oldImgage : record.newImgage;
}

bool PictureHistoryPictures::writeFile(const QString &path, const QByteArray &bytes) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir))
        return false;
    // Entering a directory needs the execute bit, which the files themselves do not get. This is
    // applied on each write, so a folder that already existed is narrowed too.
    QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ExeOwner);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves an
    // earlier file at this path untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logPrint(QStringLiteral("图片翻译记录：无法写入 %1：%2").arg(path, file.errorString()));
        return false;
    }
    file.setPermissions(kOwnerOnly);
    // The result needs no check here: QSaveFile remembers a write error and commit then fails.
    file.write(bytes);
    if (!file.commit()) {
        logPrint(QStringLiteral("图片翻译记录：无法写入 %1：%2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool PictureHistoryPictures::isPicture(const QByteArray &bytes) {
    return !headerFormat(bytes).isEmpty();
}

QByteArray PictureHistoryPictures::storedForm(const QByteArray &bytes) {
    const QByteArray format = headerFormat(bytes);
    // Other formats are judged by their header alone, so a picture damaged further in still passes
    // unchanged.
    if (format != "tiff")
        return format.isEmpty() ? QByteArray() : bytes;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // A TIFF larger than Qt's default allocation limit still converts: its own size is the bound.
    const QSize size = reader.size();
    // Allows 8 bytes per pixel, counted in megabytes: 5000 by 4000 pixels make 152, plus 1 gives
    // 153. The added 1 also keeps a small picture from yielding 0, which would switch Qt's limit
    // off. Above the cap the read fails, the result is empty and the migration keeps the original
    // bytes.
    reader.setAllocationLimit(int(std::min<qint64>(
        qint64(size.width()) * size.height() * 8 / (1024 * 1024) + 1, kMaxConvertedMegabytes)));
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!QImageWriter(&out, "png").write(picture))
        return {};
    return png;
}

QImage PictureHistoryPictures::read(const QString &folder, const PictureHistoryModel &record, Side side,
                                    QSize bound) {
    const QString text = inlineText(record, side);
    if (!text.isEmpty()) {
        // Non-Latin-1 characters become '?', which the decoder skips like any outside the alphabet.
        QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Inline text that does not decode gives a null image; the file is not tried instead.
        return decoded(reader, bound);
    }
    // The suffixes .source and .translated name no format, so the reader has to recognise it from
    // the content.
    QImageReader reader(filePath(folder, record, side));
    return decoded(reader, bound);
}

QByteArray PictureHistoryPictures::storedBytes(const QString &folder, const PictureHistoryModel &record,
                                               Side side) {
    const QString text = inlineText(record, side);
    if (!text.isEmpty())
        return QByteArray::fromBase64(text.toLatin1());
    QFile file(filePath(folder, record, side));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString PictureHistoryPictures::suffixOf(const QByteArray &bytes) {
    const QByteArray format = headerFormat(bytes);
    if (format == "jpeg")
        return QStringLiteral("jpg");
    if (format == "tiff")
        return QStringLiteral("tif");
    // Qt's other format names serve as suffixes unchanged, such as "png"; an empty format gives an
    // empty suffix.
    return QString::fromLatin1(format);
}

void PictureHistoryPictures::remove(const QString &folder, const PictureHistoryModel &record) {
    QFile::remove(filePath(folder, record, Side::source));
    QFile::remove(filePath(folder, record, Side::translated));
}

QThreadPool &PictureHistoryPictures::pool() {
    // The pool is never deleted, because its destructor would wait for running tasks when the
    // program ends. With a single thread, the move and the page reads take turns.
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *threads;
}

void PictureHistoryPictures::load(QObject *context, const PictureHistoryModel &record, Side side, QSize bound,
                                  std::function<void(const QImage &)> done) {
    // Taken before the task starts, because folder() reads the profile and belongs to the main
    // thread; the task works on copies.
    const QString dir = folder();
    BackgroundTask::runOn<QImage>(
        &pool(), context, [dir, record, side, bound] { return read(dir, record, side, bound); },
        std::move(done));
}
