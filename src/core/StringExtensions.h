/*
 * Declares text helpers as free functions that keep no state visible here, so calls need no object
 * and no set order. A result that may be missing comes back as std::optional, which keeps "nothing
 * there" apart from an empty text or a zero. Functions that take a const QString & leave it alone
 * and return a new value, while those that take a plain QString & rewrite the caller's text and
 * return nothing, so a caller that still needs the original must copy it first.
 */
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The number in text, read with locale (fractions allowed); nullopt when text holds none.
std::optional<double> numberFromText(const QString &text, const QLocale &locale = QLocale());

// Small operations on texts. Indexes and lengths count user-perceived characters, not code
// units. The in-place forms change the text they are given.
namespace StringExtensions {

// Checks
bool contains(const QString &text, const QString &other, bool caseSensitive = true);
// Case matters unless the caller passes false, so "Http" does not start with "http" by default.
bool startsWith(const QString &text, const QString &prefix, bool caseSensitive = true);
bool endsWith(const QString &text, const QString &suffix, bool caseSensitive = true);
bool isMobileNumber(const QString &text); // 11 digits: 13x, 15x (not 154), 17x, 18x
bool isEmailAddress(const QString &text);
bool isIPv4Address(const QString &text);
// "0" and "65536" lie just outside the range.
bool isPortNumber(const QString &text); // 1…65535
bool isURL(const QString &text);
bool isURLWithScheme(const QString &text);
bool isHttpsURL(const QString &text);
bool isHttpURL(const QString &text);
bool isFileURL(const QString &text);
bool matchesPattern(const QString &text, const QString &pattern);
bool isBlank(const QString &text);
bool isNotBlank(const QString &text);
bool hasLetters(const QString &text);
bool hasDigits(const QString &text);
bool isAlphabetic(const QString &text);
bool isNumeric(const QString &text);
bool isAllDigits(const QString &text);
bool containsEmoji(const QString &text);
bool containsChinese(const QString &text);
bool hasUniqueCharacters(const QString &text);

// Conversions and slices
QStringList characters(const QString &text);
// An "e" followed by a combining accent counts as 1 here, where QString::size() gives 2. Don't
// pass these counts to QString's own index-based calls, which work in code units.
int length(const QString &text);
QString trimmed(const QString &text);
void trim(QString &text);
QString withoutSpacesAndLineBreaks(const QString &text);
QString digitsOnly(const QString &text);
std::optional<QString> characterAt(const QString &text, int index);
// Returned as a QString, not a QChar, because one user-perceived character, such as an emoji with
// a skin tone, can span several code units.
std::optional<QString> lastCharacter(const QString &text);
// The three slices differ in their last argument. On "hello", slice(1, 3) gives "el",
// sliceInclusive(1, 3) gives "ell" and sliceWithLength(1, 3) also gives "ell", since its 3 is a
// count and not an index.
std::optional<QString> slice(const QString &text, int start, int end);          // [start, end)
std::optional<QString> sliceInclusive(const QString &text, int start, int end); // [start, end]
std::optional<QString> sliceWithLength(const QString &text, int start, int length);
// In place; a slice that would be absent leaves the text as it is.
void keepSliceWithLength(QString &text, int start, int length);
void keepSlice(QString &text, int start, int end);
void keepFrom(QString &text, int start);
void truncate(QString &text, int length, const QString &trailing = QString());
QString removingPrefix(const QString &text, const QString &prefix);
QString removingSuffix(const QString &text, const QString &suffix);
void removeFirstOccurrence(QString &text, const QString &other);
int countOf(const QString &text, const QString &other, bool caseSensitive = true);
QString reversed(const QString &text);
QString camelCase(const QString &text);
void uppercaseFirstLetter(QString &text);
QString latinTransliteration(const QString &text);
QString withoutDiacritics(const QString &text);
QStringList lines(const QString &text);
QStringList words(const QString &text);
// Optional because an empty text has no character to name.
std::optional<QString> mostCommonCharacter(const QString &text);
QString repeated(const QString &text, int times);
QString randomText(int length, const QString &alphabet);
QString randomDigits(int length);

// Encodings
QString base64Encoded(const QString &text);
std::optional<QString> base64Decoded(const QString &text);
// For content that is not text: arbitrary bytes need not be valid UTF-8 and would not survive a
// trip through QString.
std::optional<QByteArray> base64DecodedBytes(const QString &text);
QString percentEncoded(const QString &text, const QByteArray &allowed = QByteArray());
QString percentDecoded(const QString &text);
QString md5(const QString &text);
QString escapedForm(const QString &text);                  // non-ASCII as \uXXXX
std::optional<QString> unescapedForm(const QString &text); // and back

// Readers
std::optional<QDateTime> dateWithFormat(const QString &text, const QString &format);
std::optional<QDateTime> dateAndTime(const QString &text); // "yyyy-MM-dd HH:mm:ss"
// Test presence and value separately: for "0" the optional holds false, yet the optional itself
// converts to true in a condition.
std::optional<bool> truthValue(const QString &text);       // "true"/"1", "false"/"0"
std::optional<float> floatValue(const QString &text);
std::optional<QUrl> url(const QString &text);
QUrl fileUrl(const QString &path);

// Paths, resources and files
QString lastPathComponent(const QString &path);
QString pathExtension(const QString &path);
QString deletingLastPathComponent(const QString &path);
QString deletingPathExtension(const QString &path);
QString appendingPathComponent(const QString &path, const QString &component);
// Unlike appendingPathComponent, this can yield nothing, so check the result before using it as a
// path.
std::optional<QString> appendingPathExtension(const QString &path, const QString &extension);
QStringList pathComponents(const QString &path);
std::optional<QString> resourcePath(const QString &name); // in the application's resources
std::optional<QByteArray> resourceBytes(const QString &name);
std::optional<QString> resourceText(const QString &name);
// 0 is a real answer, for an empty file; nullopt means that no size is available.
std::optional<qint64> fileSize(const QString &path);
QString documentsFolder();

} // namespace StringExtensions
