/*
 * Builds the language choices for each mode and side, and exchanges a stored source and target.
 * Server entries use one code for both directions and can be swapped as they are; local entries
 * may carry different codes on each side, so swapByName looks the languages up again by name. Both
 * swaps only return the new pair, or nullopt when there is none; storing it is left to the caller.
 */
#include "screen/ScreenLanguageLists.h"

namespace {
// The braces take letters before name, the reverse of the parameters; both are strings, so a
// mix-up would still compile. The name is read as UTF-8 because it holds Chinese text, while the
// letters and codes are ASCII.
LanguageListModel entry(const char *name, const char *letters, const char *original,
                        const char *translation) {
    return {QString::fromLatin1(letters), QString::fromUtf8(name), QString::fromLatin1(original),
            QString::fromLatin1(translation)};
}
LanguageListModel same(const char *name, const char *letters, const char *code) {
    return entry(name, letters, code, code);
}
} // namespace

QList<LanguageListModel> ScreenLanguageLists::serverLanguageList(int side) {
    QList<LanguageListModel> l = {same("中文", "Z", "zh"), same("英文", "Y", "en")};
    // Automatic detection goes in third, so later entries sit one place further down on side 1:
    // Japanese is at index 3 there and at 2 otherwise. An index from one side must not be used on
    // the other.
    if (side == 1)
        l.append(same("自动检测", "Z", "auto"));
    l += {same("日语", "R", "jp"),     same("韩语", "H", "kor"),   same("葡萄牙语", "P", "pt"),
          same("法语", "F", "fra"),    same("德语", "D", "de"),    same("意大利语", "Y", "it"),
          same("西班牙", "X", "spa"),  same("俄语", "E", "ru"),    same("荷兰语", "H", "nl"),
          same("马来语", "M", "may"),  same("丹麦语", "D", "dan"), same("瑞典语", "R", "swe"),
          same("印尼语", "Y", "id"),   same("波兰语", "B", "pl"),  same("罗马尼亚语", "L", "rom"),
          same("土耳其语", "T", "tr"), same("希腊语", "X", "el"),  same("匈牙利语", "X", "hu")};
    return l;
}

QList<LanguageListModel> ScreenLanguageLists::localLanguageList(int side) {
    // Four entries here, the Chinese and Cantonese ones, share the translation code "zh", so that
    // code cannot tell them apart; the name can.
    if (side == 1)
        return {entry("英文", "Y", "en-US", "en"),     entry("日语", "R", "ja-JP", "ja"),
                entry("韩语", "H", "ko-KR", "ko"),     entry("法语", "F", "fr-FR", "fr"),
                entry("意大利语", "Y", "it-IT", "it"), entry("德语", "D", "de-DE", "de"),
                entry("西班牙", "X", "es-ES", "es"),   entry("葡萄牙语", "P", "pt-BR", "pt"),
                entry("中文", "Z", "zh-Hans", "zh"),   entry("中文繁体", "Z", "zh-Hant", "zh"),
                entry("粤语", "Y", "yue-Hans", "zh"),  entry("粤语繁体", "Y", "yue-Hant", "zh"),
                entry("俄语", "E", "ru-RU", "ru"),     entry("乌克兰语", "W", "uk-UA", "uk")};
    // This side offers a different set: Ukrainian, traditional Chinese and Cantonese are absent,
    // and Dutch to Hungarian are added.
    if (side == 2)
        return {entry("英文", "Y", "en-US", "en"),  entry("中文", "Z", "zh", "zh"),
                entry("日语", "R", "ja", "ja"),     entry("韩语", "H", "kor", "ko"),
                entry("葡萄牙语", "P", "pt", "pt"), entry("法语", "F", "fra", "fr"),
                entry("德语", "D", "de", "de"),     entry("意大利语", "Y", "it", "it"),
                entry("西班牙", "X", "es", "es"),   entry("俄语", "E", "ru", "ru"),
                same("荷兰语", "H", "nl"),          same("马来语", "M", "may"),
                same("丹麦语", "D", "dan"),         same("瑞典语", "R", "swe"),
                same("印尼语", "Y", "id"),          same("波兰语", "B", "pl"),
                same("罗马尼亚语", "L", "rom"),     same("土耳其语", "T", "tr"),
                same("希腊语", "X", "el"),          same("匈牙利语", "X", "hu")};
    // Any other side gets English alone, so the list is never empty.
    return {entry("英文", "Y", "en-US", "en")};
}

QList<LanguageListModel> ScreenLanguageLists::list(int mode, int side) {
    return mode == 1 ? serverLanguageList(side) : localLanguageList(side);
}

// Gives the position of the first entry with exactly this name, valid for the list passed in only.
std::optional<int> ScreenLanguageLists::indexOfName(const QList<LanguageListModel> &list,
                                                    const QString &name) {
    if (name.isEmpty())
        return std::nullopt;
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return std::nullopt;
}

std::optional<ScreenLanguageLists::Pair>
ScreenLanguageLists::swapByName(const std::optional<LanguageListModel> &storedSource,
                                const std::optional<LanguageListModel> &storedTarget,
                                const QList<LanguageListModel> &sources,
                                const QList<LanguageListModel> &targets) {
    // The lookup is crossed: the old target is sought among the sources and the old source among
    // the targets. With local sides 1 and 2, Japanese "ja-JP" to English becomes English to
    // Japanese "ja", taking the new side's code. A Ukrainian source has no match on side 2, so
    // nothing is swapped.
    const auto s = storedTarget ? indexOfName(sources, storedTarget->name) : std::nullopt;
    const auto t = storedSource ? indexOfName(targets, storedSource->name) : std::nullopt;
    if (!s || !t)
        return std::nullopt;
    return Pair{sources.at(*s), targets.at(*t)};
}

std::optional<ScreenLanguageLists::Pair>
ScreenLanguageLists::swapServer(const std::optional<LanguageListModel> &storedSource,
                                const std::optional<LanguageListModel> &storedTarget) {
    // Automatic detection is no language to translate into, so it cannot become the target. The
    // source is tested for presence first because its name is read next.
    if (!storedSource || storedSource->name == QStringLiteral("自动检测") || !storedTarget)
        return std::nullopt;
    return Pair{*storedTarget, *storedSource};
}
