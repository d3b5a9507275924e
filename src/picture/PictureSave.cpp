/*
 * Saves a picture through a save panel along two paths. run() encodes an image in memory and
 * writes it from the panel's callback; runForRecord() reads stored bytes on the pictures' pool,
 * opens the panel, then writes on that pool again. Both end in tell(), which logs a failure and
 * hands the outcome to the caller.
 */
#include "picture/PictureSave.h"

#include <QBuffer>
#include <QPointer>

#include "core/BackgroundTask.h"
#include "core/PictureHistoryPictures.h"
#include "platform/log/LogPrint.h"
#include "core/SavedFile.h"
#include "uikit/FilePanel.h"

namespace {

// A null picture gives an empty array.
QByteArray pngOf(const QImage &picture) {
    QByteArray png;
    if (!picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    return png;
}

// The log line is written even when the caller passed no done callback. An outcome can carry both
// a path and an error, so success is judged by the empty error, not by the path.
void tell(const std::function<void(const PictureSave::Outcome &)> &done,
          const PictureSave::Outcome &outcome) {
    if (!outcome.error.isEmpty())
        logPrint(QStringLiteral("保存图片失败：") + outcome.error);
    if (done)
        done(outcome);
}

// For the suffix "png" and the name "a" this proposes "a.png" with the filter "PNG (*.png)" ahead
// of the one for all files.
void openPanel(QWidget *view, const QString &proposedName, const QString &suffix,
               std::function<void(const QString &path)> chosen) {
    QPointer<QWidget> guard(view);
    FilePanel::save(view, proposedName + '.' + suffix,
                    QStringLiteral("%1 (*.%2);;所有文件 (*)").arg(suffix.toUpper(), suffix), suffix,
                    [guard, chosen](const QString &path) {
                        // An empty path means the panel was cancelled. Nothing is reported then,
                        // nor when the view was destroyed while the panel was open.
                        if (!path.isEmpty() && guard)
                            chosen(path);
                    });
}

} // namespace

void PictureSave::run(QWidget *view, const QString &proposedName, const QImage &picture,
                      std::function<void(const Outcome &)> done) {
    // The bytes are taken now, from the picture shown when the panel opens.
    const QByteArray png = pngOf(picture);
    openPanel(view, proposedName, QStringLiteral("png"), [png, done](const QString &path) {
        tell(done, {path, SavedFile::write(path, png)});
    });
}

void PictureSave::runForRecord(QWidget *view, const PictureHistoryModel &record,
                               PictureHistoryPictures::Side side, std::function<void(const Outcome &)> done) {
    // Looked up before the task starts and captured by value, so the worker uses the folder as it
    // was at the call.
    const QString folder = PictureHistoryPictures::folder();
    QPointer<QWidget> guard(view);
    BackgroundTask::runOn<QByteArray>(
        &PictureHistoryPictures::pool(), guard,
        [folder, record, side] { return PictureHistoryPictures::storedBytes(folder, record, side); },
        [guard, record, done](const QByteArray &bytes) {
            const QString suffix = PictureHistoryPictures::suffixOf(bytes);
            // The suffix comes from the bytes themselves, and an empty one means they are no
            // usable picture. The failure is reported before a panel opens, with an empty path.
            if (suffix.isEmpty()) {
                tell(done, {QString(), QStringLiteral("图片无法读取")});
                return;
            }
            openPanel(guard, record.title, suffix, [guard, bytes, done](const QString &path) {
                BackgroundTask::runOn<QString>(
                    &PictureHistoryPictures::pool(), guard,
                    [path, bytes] { return SavedFile::write(path, bytes); },
                    [path, done](const QString &error) {
                        tell(done, {path, error});
                    });
            });
        });
}

QString PictureSave::failureText(const QString &error) {
    return QStringLiteral("保存失败：") + error;
}
