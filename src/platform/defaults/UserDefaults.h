#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// The application's user defaults: one JSON object in
// $XDG_CONFIG_HOME/Velqo/defaults.json, rewritten whole (atomically, mode 0600) on every change.
// A file that does not parse is moved aside as defaults.json.corrupt-<time> and the store
// starts empty, so nothing is ever silently overwritten. Main thread only.
class UserDefaults {
public:
    static UserDefaults &standard();

    // A store over an explicit file (tests, tools). standard() uses defaultFilePath().
    explicit UserDefaults(QString filePath);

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

    // Re-reads the file (tests seed it before the app starts; tools may change it).
    void reload();

private:
    void save() const;

    QString m_path;
    QJsonObject m_values;
};
