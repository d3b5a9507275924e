#pragma once

#include <QList>
#include <QString>

#include "core/LanguageListModel.h"
#include "core/SecretListModel.h"

// The requests of the screen-translation engine: the picture upload's address, the address of
// one line's text translation and the clean-up of a line before it is sent.
class ScreenToolRequest {
public:
    // "/api/Translation/BaiduTanslation?from=SRC&to=DST&paste=1&type=13", the codes percent-
    // encoded so a stored code cannot add parameters.
    static QString serverPath(const LanguageListModel &source, const LanguageListModel &target);

    // The text-translation address: the first service entry with target 1 chooses the local
    // line (local != 0) or the main one; then "/translation_SRC_DST".
    static QString textTranslationAddress(const QList<SecretListModel> &secrets,
                                          const LanguageListModel &source, const LanguageListModel &target,
                                          const QString &mainBase, const QString &localBase);
    // The service's source code: every simplified, traditional and Cantonese Chinese code is "zh".
    static QString sourceCode(const QString &translationKey);
    // The service's target code: "zh-Hans" and "zh-CN" are "zh"; other codes stay.
    static QString targetCode(const QString &translationKey);

    // A punctuation mark followed by blanks loses the blanks, wherever that text occurs.
    static QString applyPunctuationRegex(const QString &text);
    // The text sent for a line: punctuation tidied, then every backslash-apostrophe made a bare
    // apostrophe.
    static QString cleanLine(const QString &text);
};
