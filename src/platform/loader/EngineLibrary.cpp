/*
 * Maps engine libraries on demand and looks up symbols in them. resolve() checks a table of loaded
 * libraries, loads a missing one from folder(), records it, then asks it for the symbol. One mutex
 * guards the table for resolve() and isLoaded().
 */
#include "platform/loader/EngineLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <dlfcn.h>

#include "platform/log/LogPrint.h"

namespace {

QMutex &libraryMutex() {
    static QMutex mutex;
    return mutex;
}

// Loaded libraries by name; never unloaded (their objects live as long as the process), so the
// table is never destroyed either: it keeps them reachable to the process's end.
QHash<QString, QLibrary *> &loaded() {
    static auto *libraries = new QHash<QString, QLibrary *>;
    return *libraries;
}

} // namespace

QString EngineLibrary::folder() {
    const QString configured = qEnvironmentVariable("VELQO_ENGINE_DIR");
    if (!configured.isEmpty())
        return configured;
    // dladdr names the file that this very function was mapped from, so the folder follows
    // wherever the library is installed.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void *>(&EngineLibrary::folder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

bool EngineLibrary::isLoaded(const QString &name) {
    QMutexLocker lock(&libraryMutex());
    return loaded().contains(name);
}

QFunctionPointer EngineLibrary::resolve(const QString &name, const char *symbol, QString *error) {
    // Held through the load, so two threads asking for the same new engine load it once;
    // isLoaded() waits meanwhile.
    QMutexLocker lock(&libraryMutex());
    QLibrary *library = loaded().value(name);
    if (!library) {
        const QString path = QDir(folder()).filePath(QStringLiteral("lib%1.so").arg(name));
        auto candidate = new QLibrary(path);
        if (!candidate->load()) {
            // Copied out before the candidate is deleted. A failed load is not recorded, so the
            // next call tries again.
            const QString reason = candidate->errorString();
            delete candidate;
            logPrint(QStringLiteral("engine %1 could not be loaded: %2").arg(name, reason));
            if (error)
                *error = reason;
            return nullptr;
        }
        logPrint(QStringLiteral("engine %1 loaded").arg(name));
        loaded().insert(name, candidate);
        library = candidate;
    }
    const QFunctionPointer function = library->resolve(symbol);
    // The library stays in the table even when the symbol is missing.
    if (!function && error)
        *error = library->errorString();
    return function;
}
