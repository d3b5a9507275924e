/*
 * Answers questions about BCP 47 tags by turning them into ICU locale IDs, calling ICU and
 * converting the answer back. The public methods all go through icuLocaleId(), whose empty result
 * marks a tag that cannot be used. languageCode() and displayName() then answer with an empty
 * string, while the maximal and minimal forms hand the identifier back unchanged.
 */
#include "platform/ondevice/LocaleLanguage.h"

#include <QLocale>

#include <unicode/uldnames.h>
#include <unicode/uloc.h>

namespace {

// ICU's locale ID ("zh_Hans_CN") of a BCP 47 tag; empty when it does not parse.
QByteArray icuLocaleId(const QString &identifier) {
    if (identifier.isEmpty())
        return {};
    const QByteArray tag = identifier.toUtf8();
    char id[ULOC_FULLNAME_CAPACITY] = {};
    int32_t parsed = 0;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_forLanguageTag(tag.constData(), id, sizeof id, &parsed, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return {};
    return QByteArray(id, length);
}

QString languageTag(const char *icuId) {
    char tag[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // The false argument turns strict mode off, so ICU leaves out parts that do not fit a tag
    // instead of failing.
    const int32_t length = uloc_toLanguageTag(icuId, tag, sizeof tag, false, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return {};
    return QString::fromLatin1(tag, length);
}

using SubtagsFn = int32_t (*)(const char *, char *, int32_t, UErrorCode *);

// With uloc_addLikelySubtags, "en" becomes the ID "en_Latn_US" and returns as the tag
// "en-Latn-US".
QString transformed(const QString &identifier, SubtagsFn fn) {
    const QByteArray id = icuLocaleId(identifier);
    if (id.isEmpty())
        return identifier;
    char out[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    fn(id.constData(), out, sizeof out, &status);
    // The warning is not a failure to U_FAILURE, but it means the text filled the buffer and left
    // no room for the final NUL, which languageTag() relies on.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return identifier;
    const QString tag = languageTag(out);
    return tag.isEmpty() ? identifier : tag;
}

} // namespace

QString LocaleLanguage::languageCode(const QString &identifier) {
    const QByteArray id = icuLocaleId(identifier);
    if (id.isEmpty())
        return {};
    char language[ULOC_LANG_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_getLanguage(id.constData(), language, sizeof language, &status);
    // A tag such as "und-US" parses but has no language, which shows here as length 0.
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return {};
    return QString::fromLatin1(language, length);
}

QString LocaleLanguage::maximalIdentifier(const QString &identifier) {
    return transformed(identifier, uloc_addLikelySubtags);
}

QString LocaleLanguage::minimalIdentifier(const QString &identifier) {
    return transformed(identifier, uloc_minimizeSubtags);
}

QString LocaleLanguage::displayName(const QString &identifier, const QString &displayLocale) {
    const QByteArray id = icuLocaleId(identifier);
    const QByteArray in = icuLocaleId(displayLocale);
    if (id.isEmpty() || in.isEmpty())
        return {};
    // UDISPCTX_NO_SUBSTITUTE keeps ICU from passing off a bare code as a name, so
    // chineseDisplayName() can notice the gap and try the current locale.
    UDisplayContext contexts[] = {UDISPCTX_STANDARD_NAMES, UDISPCTX_NO_SUBSTITUTE};
    UErrorCode status = U_ZERO_ERROR;
    ULocaleDisplayNames *names = uldn_openForContext(in.constData(), contexts, 2, &status);
    if (U_FAILURE(status))
        return {};
    UChar buffer[256];
    const int32_t length = uldn_localeDisplayName(names, id.constData(), buffer, 256, &status);
    // Closed before the status is checked, so the handle is freed on failure too. A name too long
    // for the buffer is a failure and gives an empty string.
    uldn_close(names);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return {};
    return QString(reinterpret_cast<const QChar *>(buffer), length);
}

QString LocaleLanguage::chineseDisplayName(const QString &identifier) {
    QString name = displayName(identifier, QStringLiteral("zh-Hans"));
    if (name.isEmpty())
        name = displayName(identifier, QLocale().bcp47Name());
    return name.isEmpty() ? identifier : name;
}
