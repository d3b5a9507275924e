#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Fetches the translated document from its download address and writes it, byte for byte, to
// the path the user chose. Only http and https addresses are fetched. done runs once on the
// main thread with the error text, empty when the file was written.
class DocumentDownload {
public:
    static void save(const QString &address, const QString &path, QObject *context,
                     std::function<void(const QString &error)> done);
    // The file name a save panel proposes: the address's last path part, else fallback.
    static QString proposedName(const QString &address, const QString &fallback);
    static constexpr int kTimeoutMs = 120000;
};
