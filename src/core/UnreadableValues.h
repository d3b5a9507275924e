#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <functional>

// Stored list values that no longer decode are never thrown away: before a list is written
// anew, its undecodable entries (or the whole stored value, when it is not a list at all) are
// copied to a side key, each value once. Main thread only.
class UnreadableValues {
public:
    using Decodes = std::function<bool(const QJsonValue &)>;

    // The entries of stored that do not decode; the whole value when it is no list; nothing
    // when nothing is stored.
    static QJsonArray of(const QJsonValue &stored, const Decodes &decodes);
    // Appends values to the array under sideKey, skipping those already there; returns how many
    // were added.
    static int keep(const QString &sideKey, const QJsonArray &values);
    // Both steps for the value stored under key, kept under key + ".unreadable".
    static int keepFrom(const QString &key, const Decodes &decodes);
    static QString sideKey(const QString &key) { return key + QStringLiteral(".unreadable"); }
};
