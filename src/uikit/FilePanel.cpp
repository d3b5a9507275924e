/*
 * Opens file dialogs without blocking and hands the outcome to a callback. makeDialog sets what
 * both kinds share; open and save add their modes, connect the finished signal, show the dialog
 * and return it while the user is still choosing. A cancelled dialog becomes an empty list or an
 * empty string.
 */
#include "uikit/FilePanel.h"

#include <QStandardPaths>

#include "platform/log/LogPrint.h"

namespace {

QFileDialog *makeDialog(QWidget *view, const QString &nameFilter) {
    auto *dialog = new QFileDialog(view ? view->window() : nullptr);
    dialog->setObjectName(QString::fromLatin1(FilePanel::kObjectName));
    // A caller that keeps the returned pointer must drop it once the dialog has closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt's own dialog: the same on every desktop, and scriptable through its API.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!nameFilter.isEmpty())
        dialog->setNameFilter(nameFilter);
    dialog->setWindowModality(Qt::WindowModal);
    return dialog;
}

} // namespace

QFileDialog *FilePanel::open(QWidget *view, const QString &nameFilter, Chosen completion) {
    QFileDialog *dialog = makeDialog(view, nameFilter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // completion is captured by value because this method returns before the user answers. The
    // dialog is also the connection's context, so the handler goes away with it.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        if (paths.isEmpty())
            logPrint(QStringLiteral("点击取消"));
        for (const QString &path : paths)
            logPrint(QStringLiteral("路径是=") + path);
        if (completion)
            completion(paths);
    });
    dialog->open();
    return dialog;
}

QFileDialog *FilePanel::save(QWidget *view, const QString &proposedName, const QString &nameFilter,
                             const QString &defaultSuffix, Saved completion) {
    QFileDialog *dialog = makeDialog(view, nameFilter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(defaultSuffix);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // The directory is set first, so a bare file name is proposed within the desktop folder.
    dialog->selectFile(proposedName);
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, completion](int result) {
        // The proposed name can still count as selected after a cancel, so the result code is
        // tested before the list is used.
        const QStringList paths = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
        logPrint(QStringLiteral("save panel: %1").arg(result));
        if (completion)
            completion(paths.isEmpty() ? QString() : paths.first());
    });
    dialog->open();
    return dialog;
}
