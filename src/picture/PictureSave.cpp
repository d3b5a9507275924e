#include "picture/PictureSave.h"

#include <QBuffer>
#include <QPointer>

#include "platform/log/LogPrint.h"
#include "core/SavedFile.h"
#include "uikit/FilePanel.h"

void PictureSave::run(QWidget *view, const QString &proposedName, const QImage &picture,
                      std::function<void(const Outcome &)> done) {
    // The bytes are taken now, from the picture shown when the panel opens.
    QByteArray png;
    if (!picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    QPointer<QWidget> guard(view);
    FilePanel::save(view, proposedName + QStringLiteral(".png"), QStringLiteral("PNG (*.png);;所有文件 (*)"),
                    QStringLiteral("png"), [guard, png, done](const QString &path) {
                        if (path.isEmpty() || !guard)
                            return;
                        Outcome outcome{path, SavedFile::write(path, png)};
                        if (!outcome.error.isEmpty())
                            logPrint(QStringLiteral("保存图片失败：") + outcome.error);
                        if (done)
                            done(outcome);
                    });
}

QString PictureSave::failureText(const QString &error) {
    return QStringLiteral("保存失败：") + error;
}
