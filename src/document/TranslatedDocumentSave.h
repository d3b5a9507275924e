#pragma once

#include <QString>

#include <functional>

class QWidget;

// "保存译文": a save panel proposing the translated file's own name, then the download written
// byte for byte. A failed download or write is reported through failed, never shown as done;
// saved runs with the path once the whole file is on disk.
class TranslatedDocumentSave {
public:
    static void run(QWidget *view, const QString &address, const QString &fallbackName,
                    std::function<void(const QString &path)> saved,
                    std::function<void(const QString &text)> failed);
};
