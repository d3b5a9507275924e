#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaObject>
#include <QString>
#include <QTimer>

#include "platform/defaults/DefaultsFileWriter.h"

// The application's user defaults: one JSON object in
// $XDG_CONFIG_HOME/Velqo/defaults.json, mode 0600 (set again whenever the file is read), and
// replaced whole and atomically after changes. Reads come from memory and see every change at
// once. Changes made close together are written once, later, on a writer thread of the store's
// own, so a large file never stalls the window; flush() (also run at quit and on destruction)
// waits for the file to hold every change.
// A file that does not parse is moved aside as defaults.json.corrupt-<time> (mode 0600, the
// three newest kept) and the store starts empty, so nothing is ever silently overwritten.
// Main thread only.
class UserDefaults {
public:
    static UserDefaults &standard();

    // A store over an explicit file (tests, tools). standard() uses defaultFilePath().
    explicit UserDefaults(QString filePath);
    ~UserDefaults();
    UserDefaults(const UserDefaults &) = delete;
    UserDefaults &operator=(const UserDefaults &) = delete;

    // How long changes are gathered before one write starts.
    static constexpr int kWriteDelayMs = 100;
    // Files moved aside as unreadable that are kept (the newest).
    static constexpr int kKeptUnreadableFiles = 3;

    static QString defaultFilePath();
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

    // Writes any change not yet written and waits until every write is done.
    void flush();

private:
    void save();
    void startWrite();
    void flushAtQuit();
    void moveAsideUnreadable();

    QString m_path;
    DefaultsValues m_values;
    bool m_dirty = false;
    QTimer m_writeTimer;
    QMetaObject::Connection m_quitConnection;
    DefaultsFileWriter m_writer;
};
