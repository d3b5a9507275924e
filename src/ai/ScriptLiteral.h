#pragma once

#include <QString>

// Makes a text safe inside a single-quoted script literal: backslash, single and double quote
// get a backslash, a line feed becomes \n, a carriage return is dropped and the line and
// paragraph separators become \u2028 and \u2029.
QString jsEscapeLiteral(const QString &text);
