#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/defaults/DefaultsFileWriter.h"

// The application's user defaults: one JSON object in
// $XDG_CONFIG_HOME/Velqo/defaults.json, mode 0600 (set again whenever the file is read), and
// replaced whole and atomically after changes. Reads come from memory and see every change at
// once. Changes made close together are written once, later, on a writer thread of the store's
// own, so a large file never stalls the window; flush() (also run at quit and on destruction)
// waits for the file to hold every change.
// A file that does not parse is moved aside as defaults.json.corrupt-<time> (mode 0600, the
// three newest kept) and the store starts empty, so nothing is ever silently overwritten.
// The file of standard() is read when first used, or ahead on a worker thread of the store's
// own (startLoading), so that a large file does not hold the first window: whenLoaded runs
// what needs the values once they are in, and any read before that waits for the worker.
// Members named by setAsideMembers never reach memory: a file holding such members with text
// in them is kept as it was beside the settings file (a hard link, defaults.json.aside-<time>),
// the settings file is replaced by one without those texts, and only then is it used; whoever
// owns those members moves them out of the kept files (asideFiles) and removes each when done.
// A stop between the two steps leaves the file whole, and the next read sets it aside again.
// Main thread only.
class UserDefaults {
public:
    static UserDefaults &standard();

    // A store over an explicit file (tests, tools), read at once, with members to set aside.
    // standard() uses defaultFilePath() and reads it when first used.
    explicit UserDefaults(QString filePath, QSet<QByteArray> asideMembers = {});
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // How long changes are gathered before one write starts.
    static constexpr int kWriteDelayMs = 100;
    // Files moved aside as unreadable that are kept (the newest).
    static constexpr int kKeptUnreadableFiles = 3;

    static QString defaultFilePath();

    // Names of members whose string values are set aside when the file is read (see above).
    // Before the first read.
    void setAsideMembers(QSet<QByteArray> names) { m_asideMembers = std::move(names); }
    // The files kept as they were when members were set aside, oldest first.
    QStringList asideFiles() const;
    QString filePath() const { return m_path; }

    bool contains(const QString &key) const;
    QJsonValue value(const QString &key) const; // Undefined when absent
    void setValue(const QString &key, const QJsonValue &value);
    void remove(const QString &key);

    // Plain-key conveniences; an absent or mistyped value reads as empty / 0 / false.
    QString string(const QString &key) const;
    bool boolValue(const QString &key) const;
    qint64 integer(const QString &key) const;
    double doubleValue(const QString &key) const;

    // Re-reads the file (tests seed it before the app starts; tools may change it), after
    // writing this store's own changes not yet written.
    void reload();

    // Starts reading the file on a worker thread, unless it is read or being read; returns at
    // once.
    void startLoading();
    bool isLoaded() const { return m_loaded; }
    // Runs fn on the main thread once the file is read: now when it is, else from the event
    // loop after the worker is done (startLoading is called). Dropped when context is gone.
    void whenLoaded(QObject *context, std::function<void()> fn);
    // Whether the store holds no value at all (nothing stored yet).
    bool isEmpty() const;

    // Writes any change not yet written and waits until every write is done.
    void flush();

private:
    // What a read of the file found.
    struct FileContents {
        DefaultsValues values;
        bool unreadable = false; // present but not a JSON object: to be moved aside
    };
    enum class Deferred { load };
    UserDefaults(QString filePath, Deferred);
    static FileContents readFile(const QString &path, const QSet<QByteArray> &asideMembers);
    static bool setAside(const QString &path, const QByteArray &slim);
    void ensureLoaded() const;
    void finishLoading();
    void apply(FileContents contents);
    void runWhenLoaded();
    void save();
    void startWrite();
    void flushAtQuit();
    void moveAsideUnreadable();

    QString m_path;
    QSet<QByteArray> m_asideMembers;
    bool m_loaded = false;
    std::shared_ptr<FileContents> m_reading; // the worker's result while it reads
    QThreadPool m_reader;
    QObject m_mainThread; // receives the worker's "done"
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_whenLoaded;
    DefaultsValues m_values;
    bool m_dirty = false;
    QTimer m_writeTimer;
    QMetaObject::Connection m_quitConnection;
    DefaultsFileWriter m_writer;
};
