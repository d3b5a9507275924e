#pragma once

#include <QMap>
#include <QString>

// The argument string of a sound-server module: key=value pairs separated by blanks, where a
// value may be quoted with "…" or '…' and a backslash escapes the next character.
namespace ModuleArguments {

// Parses an argument string; a later key replaces an earlier one.
QMap<QString, QString> parse(const QString &arguments);
// key="value" with the value escaped so that parse() gives it back unchanged.
QString pair(const QString &key, const QString &value);
// A device property list holding only the description (device.description='…').
QString descriptionProperty(const QString &description);

} // namespace ModuleArguments
