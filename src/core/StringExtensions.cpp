/*
 * Offers free functions that test, cut, convert and parse text, split paths and read bundled
 * resources. Much of it rests on characters(), which splits text into graphemes: the slicing
 * functions count their indexes in those, while prefix, suffix and search functions work on UTF-16
 * units. Input that does not fit is answered with nullopt, an empty value, false or unchanged
 * text, depending on the function. The path functions handle "/" in the text alone and do not look
 * at the disk.
 */
#include "core/StringExtensions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

std::optional<double> numberFromText(const QString &text, const QLocale &locale) {
    bool ok = false;
    // The locale decides what the separators mean: "1,5" is 1.5 in a German locale.
    const double v = locale.toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

namespace StringExtensions {

namespace {

bool wholeMatch(const QString &text, const QString &pattern) {
    // hasMatch() searches anywhere in the text, so each pattern has to bring its own ^ and $.
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption).match(text).hasMatch();
}

Qt::CaseSensitivity cs(bool caseSensitive) {
    return caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

bool contains(const QString &text, const QString &other, bool caseSensitive) {
    return text.contains(other, cs(caseSensitive));
}

bool startsWith(const QString &text, const QString &prefix, bool caseSensitive) {
    return caseSensitive ? text.startsWith(prefix) : text.toLower().startsWith(prefix.toLower());
}

bool endsWith(const QString &text, const QString &suffix, bool caseSensitive) {
    return caseSensitive ? text.endsWith(suffix) : text.toLower().endsWith(suffix.toLower());
}

bool isMobileNumber(const QString &text) {
    // Eleven digits in all: 1, a two-digit group, then eight more. The group 5[0-35-9] leaves out
    // 54, so 15312345678 passes and 15412345678 does not.
    return wholeMatch(text, QStringLiteral("^1(3[0-9]|5[0-35-9]|7[0-9]|8[0-9])[0-9]{8}$"));
}

bool isEmailAddress(const QString &text) {
    // RFC 5322 address form, letters widened to any Unicode letter.
    static const QString pattern = QStringLiteral(
        "^(?:[\\p{L}0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[\\p{L}0-9!#$%&'*+/"
        "=?^_`{|}~-]+)*|\"(?:[\\x01-\\x08\\x0b\\x0c"
        "\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])*\")@(?:(?:[\\p{L}0-"
        "9]"
        "(?:[a-z0-9-]*[\\p{L}0-9])?\\.)+[\\p{L}0-9](?:[\\p{L}0-9-]*[\\p{L}0-9])?|\\[(?:(?:25[0-5]|2[0-4][0-9]"
        "|"
        "[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[\\p{L}0-9-]*[\\p{L}0-9]:(?:[\\x01-"
        "\\x08"
        "\\x0b\\x0c\\x0e-\\x1f\\x21-\\x5a\\x53-\\x7f]|\\\\[\\x01-\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])$");
    // Before the @ stand dot-separated atoms or a quoted string, after it a dotted host name or a
    // bracketed address. A bare host has no dot, so a@b fails.
    return wholeMatch(text, pattern);
}

bool isIPv4Address(const QString &text) {
    // Three alternatives cover 250 to 255, 200 to 249 and everything below. 256 fits none of them,
    // while leading zeros as in 010 are accepted.
    return wholeMatch(text, QStringLiteral("^(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                                           "(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)$"));
}

bool isPortNumber(const QString &text) {
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    // The wide integer type lets a number such as 70000 parse first and then fail the range check;
    // 0 is refused too.
    return ok && v >= 1 && v <= 65535;
}

bool isURL(const QString &text) {
    return url(text).has_value();
}
bool isURLWithScheme(const QString &text) {
    // The scheme has to be tested separately because a relative reference such as "abc" is already
    // a valid QUrl.
    return url(text) && !url(text)->scheme().isEmpty();
}
bool isHttpsURL(const QString &text) {
    return url(text) && url(text)->scheme() == QLatin1String("https");
}
bool isHttpURL(const QString &text) {
    return url(text) && url(text)->scheme() == QLatin1String("http");
}
bool isFileURL(const QString &text) {
    return url(text) && url(text)->isLocalFile();
}

bool matchesPattern(const QString &text, const QString &pattern) {
    const QRegularExpression re(pattern);
    // An invalid pattern counts as no match. The search is not anchored, so a hit inside the text
    // is enough.
    return re.isValid() && re.match(text).hasMatch();
}

bool isBlank(const QString &text) {
    return text.trimmed().isEmpty();
}
bool isNotBlank(const QString &text) {
    return !isBlank(text);
}

bool hasLetters(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

bool hasDigits(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool isAlphabetic(const QString &text) {
    // One letter and no digit suffice: "a b!" passes, while empty text fails for want of a letter.
    return hasLetters(text) && !hasDigits(text);
}

bool isNumeric(const QString &text) {
    bool ok = false;
    // Uses the application's default locale, so the accepted separators change with it.
    QLocale().toDouble(text, &ok);
    return ok;
}

bool isAllDigits(const QString &text) {
    // True for empty text, as all_of is on an empty range. isDigit() also takes the digits of
    // other scripts, unlike digitsOnly().
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

bool containsEmoji(const QString &text) {
    // toUcs4() joins surrogate pairs into one code point. Without that the ranges above 0xFFFF
    // could not match, for example U+1F600 in 0x1D000 to 0x1F77F.
    for (const char32_t u : text.toUcs4()) {
        if (u == 0x00A9 || u == 0x00AE || u == 0x3030 || (u >= 0x1F900 && u <= 0x1F9FF) ||
            (u >= 0xFE00 && u <= 0xFE0F) || (u >= 0x1D000 && u <= 0x1F77F) || (u >= 0x2100 && u <= 0x27BF))
            return true;
    }
    return false;
}

bool containsChinese(const QString &text) {
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FA5; });
}

bool hasUniqueCharacters(const QString &text) {
    const QStringList chars = characters(text);
    // A set drops duplicates, so "abca" has 4 characters but a set of 3 and fails. Empty text
    // gives false.
    return !chars.isEmpty() && QSet<QString>(chars.begin(), chars.end()).size() == chars.size();
}

// Splits text into what a reader sees as single characters: "e" followed by a combining accent is
// one entry of two UTF-16 units. Joining the entries gives the text back, which the slicing
// functions rely on.
QStringList characters(const QString &text) {
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // Each boundary closes the piece begun at the previous one. The last boundary is the end of
    // the text, so no tail is left over.
    while (finder.toNextBoundary() != -1) {
        out.append(text.mid(from, finder.position() - from));
        from = finder.position();
    }
    return out;
}

int length(const QString &text) {
    return int(characters(text).size());
}

QString trimmed(const QString &text) {
    return text.trimmed();
}
void trim(QString &text) {
    text = text.trimmed();
}

QString withoutSpacesAndLineBreaks(const QString &text) {
    // Works on a copy and removes only the space and "\n"; tabs and "\r" stay.
    return QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
}

QString digitsOnly(const QString &text) {
    QString out;
    for (QChar c : text) {
        // Compares with ASCII 0 to 9 because isDigit() would let other scripts' digits through.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    }
    return out;
}

std::optional<QString> characterAt(const QString &text, int index) {
    const QStringList chars = characters(text);
    if (index < 0 || index >= chars.size())
        return std::nullopt;
    return chars.at(index);
}

std::optional<QString> lastCharacter(const QString &text) {
    const QStringList chars = characters(text);
    if (chars.isEmpty())
        return std::nullopt;
    return chars.last();
}

std::optional<QString> slice(const QString &text, int start, int end) {
    const QStringList chars = characters(text);
    const int n = int(chars.size());
    // The end is exclusive: 1 to 3 of "hello" is "el". Both bounds may equal the length, so 5 to 5
    // gives an empty text, not nullopt.
    if (end < start || start > n || end > n)
        return std::nullopt;
    return chars.mid(std::max(start, 0), end - start).join(QString());
}

std::optional<QString> sliceInclusive(const QString &text, int start, int end) {
    const QStringList chars = characters(text);
    const int n = int(chars.size());
    if (end < start || start > n || end > n)
        return std::nullopt;
    // The + 1 takes in the end character: 1 to 3 of "hello" is "ell". An end equal to the length
    // passes the check, and mid() stops at the last character.
    return chars.mid(std::max(start, 0), end - start + 1).join(QString());
}

std::optional<QString> sliceWithLength(const QString &text, int start, int length) {
    const QStringList chars = characters(text);
    // The start must name an existing character, so here a start equal to the length gives
    // nullopt. A length running past the end is cut short by mid().
    if (start < 0 || length < 0 || start >= chars.size())
        return std::nullopt;
    return chars.mid(start, length).join(QString());
}

void keepSliceWithLength(QString &text, int start, int length) {
    // A range that does not fit leaves the text as it was, with no sign to the caller; keepSlice()
    // and keepFrom() do the same.
    if (auto s = sliceWithLength(text, start, length))
        text = *s;
}

void keepSlice(QString &text, int start, int end) {
    if (auto s = slice(text, start, end))
        text = *s;
}

void keepFrom(QString &text, int start) {
    // The largest int serves as "up to the end", since mid() clips it.
    if (auto s = sliceWithLength(text, start, std::numeric_limits<int>::max()))
        text = *s;
}

void truncate(QString &text, int length, const QString &trailing) {
    const QStringList chars = characters(text);
    // The trailing text comes on top of the length: "hello" cut to 3 with "..." becomes "hel...".
    // A length below 1, or one the text does not exceed, changes nothing.
    if (length >= 1 && length < chars.size())
        text = chars.mid(0, length).join(QString()) + trailing;
}

QString removingPrefix(const QString &text, const QString &prefix) {
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

QString removingSuffix(const QString &text, const QString &suffix) {
    return text.endsWith(suffix) ? text.left(text.size() - suffix.size()) : text;
}

void removeFirstOccurrence(QString &text, const QString &other) {
    const qsizetype at = other.isEmpty() ? -1 : text.indexOf(other);
    if (at >= 0)
        text.remove(at, other.size());
}

int countOf(const QString &text, const QString &other, bool caseSensitive) {
    // QString counts an empty text as present at every position, so that case is settled first.
    // Overlapping hits count: "aa" occurs twice in "aaa".
    if (other.isEmpty())
        return 0;
    return int(caseSensitive ? text.count(other) : text.toLower().count(other.toLower()));
}

QString reversed(const QString &text) {
    // Turning graphemes around instead of UTF-16 units keeps accents on their letters and
    // surrogate pairs in order.
    QStringList chars = characters(text);
    std::reverse(chars.begin(), chars.end());
    return chars.join(QString());
}

QString camelCase(const QString &text) {
    QString s = text.toLower();
    // "Hello big World" becomes "helloBigWorld". Text without a space skips this block and is only
    // lowered, so "HelloWorld" ends as "helloworld" and its line breaks stay.
    if (s.contains(QLatin1Char(' '))) {
        QStringList words = s.split(QLatin1Char(' '));
        for (QString &w : words) {
            if (!w.isEmpty())
                w[0] = w[0].toUpper();
        }
        s = words.join(QString()).remove(QLatin1Char('\n'));
    }
    if (!s.isEmpty())
        s[0] = s[0].toLower();
    return s;
}

void uppercaseFirstLetter(QString &text) {
    QStringList chars = characters(text);
    if (!chars.isEmpty()) {
        // Raising a whole string allows the result to grow, as "ß" becomes "SS"; a single QChar
        // could not hold that.
        chars[0] = chars[0].toUpper();
        text = chars.join(QString());
    }
}

QString latinTransliteration(const QString &text) {
    UErrorCode status = U_ZERO_ERROR;
    // The chain turns any script into Latin, splits letters from their marks, drops the marks and
    // composes the rest again: "北京" becomes "bei jing".
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
        "Any-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t)
        return text;
    // The UnicodeString holds its own copy, so transliterating in place does not touch the
    // caller's text.
    icu::UnicodeString s(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    t->transliterate(s);
    return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
}

QString withoutDiacritics(const QString &text) {
    // Decomposing turns "é" into "e" and a separate mark that the loop can drop. Composing at the
    // end rejoins what was split without losing a part, such as Hangul syllables.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.normalized(QString::NormalizationForm_C);
}

QStringList lines(const QString &text) {
    // "\r\n" stands first so that a Windows line break counts as one break and not two.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{2028}\\x{2029}]"));
    QStringList out = text.split(breaks);
    // Only one empty last entry goes: "a\n" gives one line, "a\n\n" gives "a" and an empty line,
    // and empty text gives none.
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

QStringList words(const QString &text) {
    // Punctuation separates words wherever it stands, so "don't" gives "don" and "t".
    static const QRegularExpression separators(QStringLiteral("[\\s\\p{P}]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return text.split(separators, Qt::SkipEmptyParts);
}

std::optional<QString> mostCommonCharacter(const QString &text) {
    QHash<QString, int> counts;
    QString best;
    int bestCount = 0;
    for (const QString &c : characters(withoutSpacesAndLineBreaks(text))) {
        const int n = ++counts[c];
        // The strict comparison lets the character that reaches the highest count first win: in
        // "abba" that is "b".
        if (n > bestCount) {
            bestCount = n;
            best = c;
        }
    }
    if (bestCount == 0)
        return std::nullopt;
    return best;
}

QString repeated(const QString &text, int times) {
    return times < 1 ? QString() : text.repeated(times);
}

QString randomText(int length, const QString &alphabet) {
    const QStringList chars = characters(alphabet);
    QString out;
    // bounded() needs a range of at least one, so an empty alphabet ends here. A character listed
    // twice in the alphabet is drawn twice as often.
    if (chars.isEmpty())
        return out;
    for (int i = 0; i < length; ++i)
        out += chars.at(QRandomGenerator::global()->bounded(int(chars.size())));
    return out;
}

QString randomDigits(int length) {
    return randomText(length, QStringLiteral("0123456789"));
}

QString base64Encoded(const QString &text) {
    return QString::fromLatin1(text.toUtf8().toBase64());
}

std::optional<QByteArray> base64DecodedBytes(const QString &text) {
    // Characters outside Latin-1 turn into "?", which strict decoding refuses. Empty text is valid
    // and gives empty bytes.
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

std::optional<QString> base64Decoded(const QString &text) {
    // Unlike base64DecodedBytes(), this skips foreign characters such as line breaks. Text that
    // yields no bytes at all is refused below.
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    if (bytes.isEmpty() && !text.isEmpty())
        return std::nullopt;
    QString decoded = QString::fromUtf8(bytes);
    // fromUtf8() replaces bad sequences instead of failing, so encoding again and comparing brings
    // them to light.
    if (decoded.toUtf8() != bytes)
        return std::nullopt; // not UTF-8
    return decoded;
}

QString percentEncoded(const QString &text, const QByteArray &allowed) {
    // The allowed characters stay as they are besides letters, digits and "-._~": with "/"
    // allowed, "a b/c" becomes "a%20b/c".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, allowed));
}

QString percentDecoded(const QString &text) {
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString md5(const QString &text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString escapedForm(const QString &text) {
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

std::optional<QString> unescapedForm(const QString &text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() >= 0x80)
            return std::nullopt; // not ASCII
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\\')) {
            out += QLatin1Char('\\');
            ++i;
            continue;
        }
        // Needs "u" and four more units after the backslash; a shorter tail falls through to
        // nullopt, as does any other escape such as \n.
        if (i + 5 < text.size() && text.at(i + 1) == QLatin1Char('u')) {
            bool ok = false;
            const ushort u = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (!ok)
                return std::nullopt;
            out += QChar(u);
            // Moves to the last hex digit; the loop's own step then goes past it.
            i += 5;
            continue;
        }
        return std::nullopt;
    }
    return out;
}

std::optional<QDateTime> dateWithFormat(const QString &text, const QString &format) {
    // A date that does not exist, such as 30 February, is invalid and gives nullopt.
    const QDateTime d = QDateTime::fromString(text.trimmed(), format);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDateTime> dateAndTime(const QString &text) {
    // The text names no time zone, so the result is in local time.
    return dateWithFormat(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::optional<bool> truthValue(const QString &text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<float> floatValue(const QString &text) {
    // Leading white space is refused, and testing for empty text first keeps at(0) within bounds.
    if (text.isEmpty() || text.at(0).isSpace())
        return std::nullopt;
    bool ok = false;
    // The C locale fixes "." as the decimal point, whatever the user's settings are.
    const float v = QLocale::c().toFloat(text, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QUrl> url(const QString &text) {
    // Strict mode refuses characters that need encoding, such as a space, instead of repairing
    // them.
    const QUrl u(text, QUrl::StrictMode);
    if (text.isEmpty() || !u.isValid())
        return std::nullopt;
    return u;
}

QUrl fileUrl(const QString &path) {
    return QUrl::fromLocalFile(path);
}

QString lastPathComponent(const QString &path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    // section() would give an empty text for the root, so "/" is returned as it is. "/a/b/" gives
    // "b".
    return p == QLatin1String("/") ? p : p.section(QLatin1Char('/'), -1);
}

QString pathExtension(const QString &path) {
    const QString last = lastPathComponent(path);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A dot in first place marks a hidden file, not an extension: ".profile" has none, "a.tar.gz"
    // has "gz".
    return dot > 0 ? last.mid(dot + 1) : QString();
}

QString deletingLastPathComponent(const QString &path) {
    QString p = path;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // A lone name has no parent and gives an empty text, while "/a" gives "/".
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : p.left(slash);
}

QString deletingPathExtension(const QString &path) {
    const QString ext = pathExtension(path);
    QString p = path;
    // pathExtension() ignores trailing slashes, so they must go here too or the cut would land in
    // the wrong place: "/a/b.txt/" loses its slash, then ".txt", and becomes "/a/b".
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return ext.isEmpty() ? p : p.left(p.size() - ext.size() - 1);
}

QString appendingPathComponent(const QString &path, const QString &component) {
    if (path.isEmpty())
        return component;
    return path.endsWith(QLatin1Char('/')) ? path + component : path + QLatin1Char('/') + component;
}

std::optional<QString> appendingPathExtension(const QString &path, const QString &extension) {
    if (extension.isEmpty() || extension.contains(QLatin1Char('/')) || path.isEmpty() ||
        path.endsWith(QLatin1Char('/')))
        return std::nullopt;
    return path + QLatin1Char('.') + extension;
}

QStringList pathComponents(const QString &path) {
    // Empty parts are skipped, so "/a/b" and "a/b" give the same list and the leading slash cannot
    // be recovered from it.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

std::optional<QString> resourcePath(const QString &name) {
    const QString path = QStringLiteral(":/") + name;
    // An empty name would leave ":/", the root of the resource tree, which is no file.
    if (name.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

std::optional<QByteArray> resourceBytes(const QString &name) {
    const auto path = resourcePath(name);
    if (!path)
        return std::nullopt;
    QFile f(*path);
    // Failing to open gives nullopt, which keeps an empty resource distinct from an unreadable
    // one.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

std::optional<QString> resourceText(const QString &name) {
    const auto bytes = resourceBytes(name);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<qint64> fileSize(const QString &path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    return info.size();
}

QString documentsFolder() {
    // Qt only names the folder: it may not exist yet, and the path is empty when none can be
    // determined.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace StringExtensions
