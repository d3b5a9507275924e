#pragma once

#include <QString>

// Language identifiers and their names, after the Unicode CLDR data of ICU. Identifiers in and
// out are BCP 47 tags ("en-US", "zh-Hans-CN").
class LocaleLanguage {
public:
    // The language subtag ("en" of "en-US"); empty when the identifier has none.
    static QString languageCode(const QString &identifier);
    // Script and region filled in by the likely-subtags data: "en" -> "en-Latn-US".
    static QString maximalIdentifier(const QString &identifier);
    // The shortest identifier for the same language: "zh-Hans-CN" -> "zh", "en-GB" stays.
    static QString minimalIdentifier(const QString &identifier);
    // The name of the identifier in the locale `displayLocale` (e.g. "zh-Hans"); empty when
    // the data knows no name for it.
    static QString displayName(const QString &identifier, const QString &displayLocale);
    // The name for a pop-up: in Simplified Chinese, else in the current locale, else the
    // identifier itself.
    static QString chineseDisplayName(const QString &identifier);
};
