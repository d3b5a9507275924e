/*
 * Joins a save panel and a download: the path chosen in the panel starts the download, and its
 * outcome is passed to saved or failed. Either callback may be left unset. An empty address is
 * reported through failed before a panel opens.
 */
#include "document/TranslatedDocumentSave.h"

#include <QPointer>
#include <QWidget>

#include "document/DocumentDownload.h"
#include "uikit/FilePanel.h"

void TranslatedDocumentSave::run(QWidget *view, const QString &address, const QString &fallbackName,
                                 std::function<void(const QString &path)> saved,
                                 std::function<void(const QString &text)> failed) {
    if (address.isEmpty()) {
        if (failed)
            failed(QStringLiteral("暂无译文下载链接"));
        return;
    }
    // The panel answers later, when the view may already be destroyed; the guard shows that.
    QPointer<QWidget> guard(view);
    FilePanel::save(view, DocumentDownload::proposedName(address, fallbackName), QString(), QString(),
                    [guard, address, saved, failed](const QString &path) {
                        // Without a path or a view the run ends silently, and neither callback is
                        // called.
                        if (path.isEmpty() || !guard)
                            return;
                        DocumentDownload::save(address, path, guard,
                                               [path, saved, failed](const QString &error) {
                                                   // An empty error text stands for success.
                                                   if (!error.isEmpty()) {
                                                       if (failed)
                                                           failed(QStringLiteral("保存失败：") + error);
                                                   } else if (saved) {
                                                       saved(path);
                                                   }
                                               });
                    });
}
