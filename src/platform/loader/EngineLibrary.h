#pragma once

#include <QString>
#include <QtGlobal>

// Loads one of the application's engine libraries (the web views' browser engine, the text
// recogniser's Tesseract) when it is first needed instead of at start, so that a process that
// never shows a web page or reads a picture never maps them. An engine library sits beside the
// application's own libraries and offers one factory function with C linkage; it stays loaded
// for the rest of the process. Safe to call from any thread.
class EngineLibrary {
public:
    // The factory `symbol` of the engine library `name` (the file lib<name>.so), loading the
    // library first when needed; nullptr, with the reason in error, when it cannot be loaded.
    static QFunctionPointer resolve(const QString &name, const char *symbol, QString *error = nullptr);

    template <typename Factory>
    static Factory factory(const QString &name, const char *symbol, QString *error = nullptr) {
        return reinterpret_cast<Factory>(resolve(name, symbol, error));
    }

    // Whether the library has been loaded by resolve().
    static bool isLoaded(const QString &name);

    // Where engine libraries are looked for: $VELQO_ENGINE_DIR when set, else the folder that
    // holds this library.
    static QString folder();
};
