#pragma once

#include <QFileDialog>
#include <QStringList>

#include <functional>

// The application's open and save panels: Qt's own file dialog, window-modal to the window of
// the given view, shown without blocking; the completion runs on the main thread once, with
// the chosen path(s), or with nothing when the user cancelled. The dialog deletes itself.
class FilePanel {
public:
    using Chosen = std::function<void(const QStringList &paths)>;
    using Saved = std::function<void(const QString &path)>;

    // One existing file; nameFilter as QFileDialog takes it (empty: any file).
    static QFileDialog *open(QWidget *view, const QString &nameFilter, Chosen completion);
    // A location to write, proposing proposedName; the default suffix is added when the user
    // types none.
    static QFileDialog *save(QWidget *view, const QString &proposedName, const QString &nameFilter,
                             const QString &defaultSuffix, Saved completion);

    static constexpr const char *kObjectName = "velqoFilePanel";
};
