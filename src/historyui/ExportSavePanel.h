#pragma once

#include <QString>

#include <functional>

class QWidget;

// The save panel of the exports: a non-modal file dialog with a suggested name, the given
// extension preferred (other types allowed) and folder creation allowed. Replaceable, so that
// tests can answer with a path of their own.
class ExportSavePanel {
public:
    // done gets the chosen path, or "" when the user cancels.
    using Done = std::function<void(const QString &path)>;
    using Chooser = std::function<void(QWidget *parent, const QString &suggestedName,
                                       const QString &extension, Done done)>;

    static void choose(QWidget *parent, const QString &suggestedName, const QString &extension, Done done);

    // Replaces the dialog (tests); an empty chooser restores it.
    static void setChooser(Chooser chooser);
};
