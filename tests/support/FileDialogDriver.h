#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>

#include "support/TestHelpers.h"

// Drives the application's file panels through QFileDialog's own API, as a user would: wait
// for the panel, choose a file, confirm (or cancel).
namespace FileDialogDriver {

inline QFileDialog *waitForPanel(int timeoutMs = 20000) {
    QFileDialog *found = nullptr;
    TestHelpers::waitUntil(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QFileDialog *>(w);
                if (dialog && dialog->isVisible() &&
                    dialog->objectName() == QLatin1String("velqoFilePanel")) {
                    found = dialog;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

// Chooses path in the open or save panel and confirms; false when no panel came up.
inline bool choose(const QString &path) {
    QFileDialog *dialog = waitForPanel();
    if (!dialog)
        return false;
    dialog->selectFile(path);
    // selectFile leaves the name field alone while it has the focus: then the name is typed in.
    if (dialog->selectedFiles().value(0) != path) {
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(path);
    }
    // QFileDialog::accept checks the chosen path as the panel's own button does.
    static_cast<QDialog *>(dialog)->accept();
    return true;
}

inline bool cancel() {
    QFileDialog *dialog = waitForPanel();
    if (!dialog)
        return false;
    dialog->reject();
    return true;
}

} // namespace FileDialogDriver
