#include "speech/AppleTranslationLanguage.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

void AppleTranslationLanguage::sortByDisplayName(QList<AppleTranslationLanguage> &languages) {
    // The C locale has no collation rules; the names are Chinese, so order them as Chinese.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    QCollator collator(locale);
    collator.setNumericMode(true);
    std::stable_sort(languages.begin(), languages.end(),
                     [&collator](const AppleTranslationLanguage &a, const AppleTranslationLanguage &b) {
                         return collator.compare(a.displayName, b.displayName) < 0;
                     });
}
