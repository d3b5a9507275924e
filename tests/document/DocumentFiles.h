#pragma once

#include <QByteArray>
#include <QString>

// Real documents written by the tests: a Word document (a zip package with its three required
// parts, stored uncompressed), a one-page PDF and a UTF-8 text.
namespace DocumentFiles {

QByteArray docx(const QString &text);
QByteArray pdf(const QString &text);
QByteArray txt(const QString &text);
// Writes bytes to dir/name; the path.
QString write(const QString &dir, const QString &name, const QByteArray &bytes);

} // namespace DocumentFiles
