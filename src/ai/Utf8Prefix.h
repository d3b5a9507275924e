#pragma once

#include <QByteArray>

// Length of the longest prefix of bytes that does not end inside a UTF-8 character: the bytes
// after it are the start of a character whose remaining bytes have not arrived yet.
qsizetype completeUtf8Length(const QByteArray &bytes);
