/*
 * Answers two source texts of one context by comparing their characters, and gives a null string
 * for anything else, which Qt takes as untranslated and so asks the next installed translator.
 */
#include "app/FileTypeTranslator.h"

#include <cstring>

QString FileTypeTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
    if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
        return {};
    if (std::strcmp(sourceText, "Folder") == 0)
        return QStringLiteral("文件夹");
    if (std::strcmp(sourceText, "Drive") == 0)
        return QStringLiteral("驱动器");
    return {};
}
