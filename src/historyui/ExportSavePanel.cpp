/*
 * Asks where to save an export and hands the answer to a callback. choose() passes the request to
 * the installed replacement if there is one, otherwise it opens a file dialog and returns before
 * the user has answered.
 */
#include "historyui/ExportSavePanel.h"

#include <QFileDialog>
#include <QStandardPaths>

namespace {
// A local static is created on first use, so setChooser() works even during the start-up of other
// static objects.
ExportSavePanel::Chooser &replacement() {
    static ExportSavePanel::Chooser chooser;
    return chooser;
}
} // namespace

void ExportSavePanel::setChooser(Chooser chooser) {
    replacement() = std::move(chooser);
}

void ExportSavePanel::choose(QWidget *parent, const QString &suggestedName, const QString &extension,
                             Done done) {
    if (replacement()) {
        replacement()(parent, suggestedName, extension, std::move(done));
        return;
    }
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr);
    // No pointer to the dialog is kept, so it deletes itself once closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters({QStringLiteral("*.%1").arg(extension), QStringLiteral("* (*)")});
    // Added when the typed name has no suffix: with "txt", "notes" becomes "notes.txt".
    dialog->setDefaultSuffix(extension);
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(suggestedName);
    // Both handlers below need the callback, so they share one holder. Whichever fires first
    // empties it before calling, so done runs at most once, even if the call leads to another
    // signal.
    auto shared = std::make_shared<Done>(std::move(done));
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [shared](const QString &path) {
        if (*shared)
            std::exchange(*shared, nullptr)(path);
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [shared] {
        if (*shared)
            std::exchange(*shared, nullptr)(QString());
    });
    dialog->open();
}
