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

#include "core/BackgroundTask.h"
#include "core/GlobalFunctions.h"
#include "platform/log/LogPrint.h"

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr int kFileJpegQuality = 95;

QImage decoded(QImageReader &reader, QSize bound) {
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (bound.isValid() && size.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
        reader.setScaledSize(size.scaled(bound, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace

QString PictureHistoryPictures::folder() {
    // The list's key ("imageHistorys" + userId) names the folder; encoded, so no user id can
    // lead out of it.
    const QString key = PictureHistoryModel::key().key();
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/picture-history/") + QString::fromLatin1(QUrl::toPercentEncoding(key));
}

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
    QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ExeOwner);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        logPrint(QStringLiteral("图片翻译记录：无法写入 %1：%2").arg(path, file.errorString()));
        return false;
    }
    file.setPermissions(kOwnerOnly);
    file.write(bytes);
    if (!file.commit()) {
        logPrint(QStringLiteral("图片翻译记录：无法写入 %1：%2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

QByteArray PictureHistoryPictures::encodedForFile(const QImage &picture) {
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool png = picture.hasAlphaChannel();
    QImageWriter writer(&buffer, png ? "png" : "jpeg");
    if (!png)
        writer.setQuality(kFileJpegQuality);
    if (!writer.write(picture))
        return {};
    return bytes;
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
        return decoded(reader, bound);
    }
    QImageReader reader(filePath(folder, record, side));
    return decoded(reader, bound);
}

void PictureHistoryPictures::remove(const QString &folder, const PictureHistoryModel &record) {
    QFile::remove(filePath(folder, record, Side::source));
    QFile::remove(filePath(folder, record, Side::translated));
}

QThreadPool &PictureHistoryPictures::pool() {
    static QThreadPool *threads = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return *threads;
}

void PictureHistoryPictures::load(QObject *context, const PictureHistoryModel &record, Side side, QSize bound,
                                  std::function<void(const QImage &)> done) {
    const QString dir = folder();
    BackgroundTask::runOn<QImage>(
        &pool(), context, [dir, record, side, bound] { return read(dir, record, side, bound); },
        std::move(done));
}
