/*
 * Pure rules over language lists and stored choices: they return indexes and change nothing, so
 * the caller applies the result. Titles decide the starting item, code pairs decide the swap.
 */
#include "document/DocumentLanguageChoice.h"

namespace {

// Returns -1 when either code is empty, so entries without codes cannot match each other.
int indexByCodes(const QList<LanguageListModel> &list, const LanguageListModel &language) {
    if (language.translationKey.isEmpty() || language.originalKey.isEmpty())
        return -1;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).translationKey.toLower() == language.translationKey.toLower() &&
            list.at(i).originalKey.toLower() == language.originalKey.toLower())
            return i;
    }
    return -1;
}

} // namespace

DocumentLanguageChoice::Selection
DocumentLanguageChoice::initial(Side side, const QList<LanguageListModel> &languages,
                                const std::optional<LanguageListModel> &stored, const QString &defaultTitle) {
    const QString wanted = stored ? stored->name : defaultTitle;
    Selection s;
    for (int i = 0; i < languages.size(); ++i) {
        if (languages.at(i).name == wanted) {
            s.index = i;
            break;
        }
    }
    if (s.index >= 0)
        s.setsModel = side == source ? languages.size() >= 2 : !languages.isEmpty();
    return s;
}

std::optional<DocumentLanguageChoice::Swap>
DocumentLanguageChoice::swap(const QList<LanguageListModel> &sources, const QList<LanguageListModel> &targets,
                             const std::optional<LanguageListModel> &storedSource,
                             const std::optional<LanguageListModel> &storedTarget) {
    if (!storedSource || !storedTarget)
        return std::nullopt;
    // Each list has its own order, so the indexes differ: with the stored target at 4 among the
    // sources and the stored source at 0 among the targets, the result is {4, 0}.
    const int i = indexByCodes(sources, *storedTarget);
    const int j = indexByCodes(targets, *storedSource);
    if (i < 0 || j < 0)
        return std::nullopt;
    return Swap{i, j};
}

TypedKey<LanguageListModel> DocumentLanguageChoice::key(Side side) {
    return LanguageListModel::key(side == source ? QStringLiteral("leftWdModel")
                                                 : QStringLiteral("rightWdModel"));
}
