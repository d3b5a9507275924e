#pragma once

#include <QJsonValue>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QThreadPool>

#include <optional>

// The defaults held in memory: key → value. Each value is shared, not copied, between the
// store and a write in progress, so a change never copies the others.
using DefaultsValues = QMap<QString, QJsonValue>;

// Writes the defaults to their file on a thread of its own. The file is replaced whole and
// atomically (a temporary file, synced, then renamed over it) with mode 0600. Writes land in
// the order they were handed over; a state handed over while an earlier write is still running
// replaces any state waiting behind it, so a slow disk never builds up a queue.
class DefaultsFileWriter {
public:
    explicit DefaultsFileWriter(QString path);
    ~DefaultsFileWriter(); // waits for the writes handed over
    DefaultsFileWriter(const DefaultsFileWriter &) = delete;
    DefaultsFileWriter &operator=(const DefaultsFileWriter &) = delete;

    // Hands over the state to write; returns at once.
    void write(DefaultsValues values);
    // Returns when every state handed over is in the file (or its write failed and was logged).
    void waitForDone();

private:
    void writeWaiting();

    const QString m_path;
    QMutex m_lock;
    std::optional<DefaultsValues> m_waiting; // guarded by m_lock
    bool m_writing = false;                  // guarded by m_lock
    QThreadPool m_thread;
};
