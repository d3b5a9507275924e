#pragma once

#include <QTranslator>

// The type names Qt's file dialog gives folders and drives ("Folder", "Drive"). Qt 6 asks for
// them under a context its Chinese catalogue does not carry yet, so the type column of the
// Open and Save As dialogs said "Folder" among Chinese texts; this answers that context.
class FileTypeTranslator : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
