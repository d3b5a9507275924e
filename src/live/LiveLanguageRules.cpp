/*
 * Decides which languages the live subtitle page stores, requests and selects. A session type maps
 * to a pair of storage keys, a backend list type and fallback names; the index functions then look
 * for the stored or default entry in a loaded list. Entries are compared by their two codes first,
 * and names serve only where no codes are stored or none match. The functions keep no state of
 * their own: stored choices live in Defaults, and a missing entry is reported as an empty
 * optional.
 */
#include "live/LiveLanguageRules.h"

#include "core/Defaults.h"

QStringList LiveLanguageRules::typeTitles() {
    return {QStringLiteral("AI同传PRO"), QStringLiteral("超精同传"), QStringLiteral("高精同传")};
}

// Type 0 and any unknown type share the default branch. The engine flag matters for type 2 alone,
// so its two engines keep separate choices.
QString LiveLanguageRules::sourceKey(int type, bool highPrecisionBackend) {
    switch (type) {
    case 1:
        return QStringLiteral("leftTcSModel");
    case 2:
        return highPrecisionBackend ? QStringLiteral("leftTcHModel") : QStringLiteral("leftTcAppleModel");
    default:
        return QStringLiteral("leftTcAIModel");
    }
}

// Must branch exactly as sourceKey() does, or the source and target of one choice would come from
// different engines or types.
QString LiveLanguageRules::targetKey(int type, bool highPrecisionBackend) {
    switch (type) {
    case 1:
        return QStringLiteral("rightTcSModel");
    case 2:
        return highPrecisionBackend ? QStringLiteral("rightTcHModel") : QStringLiteral("rightTcAppleModel");
    default:
        return QStringLiteral("rightTcAIModel");
    }
}

std::optional<LanguageListModel> LiveLanguageRules::stored(const QString &key) {
    return Defaults::get(LanguageListModel::key(key));
}

// The key has to come from sourceKey() or targetKey() for the matching lookup to find the language
// again.
void LiveLanguageRules::store(const QString &key, const LanguageListModel &language) {
    Defaults::set(LanguageListModel::key(key), language);
}

int LiveLanguageRules::listType(int type, const std::optional<SystemSysSwitchModel> &switches) {
    switch (type) {
    case 0:
        return 8;
    case 2:
        // Missing switches count as "not 2": type 2 without switches gives 4, and gjModel 2 gives
        // 1.
        return switches && switches->gjModel == 2 ? 1 : 4;
    default:
        return 4;
    }
}

// Type 0 starts from Chinese, types 1 and 2 from English; fallbackTargetName() gives the opposite
// side for each.
QString LiveLanguageRules::fallbackSourceName(int type) {
    switch (type) {
    case 1:
        return QStringLiteral("英语（美国）");
    case 2:
        return QStringLiteral("英语");
    default:
        return QStringLiteral("简体中文");
    }
}

// These texts are compared with `==` against the list's names, so they must match its wording
// exactly: type 1 looks for "简体中文" but type 2 for "中文".
QString LiveLanguageRules::fallbackTargetName(int type) {
    switch (type) {
    case 1:
        return QStringLiteral("简体中文");
    case 2:
        return QStringLiteral("中文");
    default:
        return QStringLiteral("英语（美国）");
    }
}

LanguageListModel LiveLanguageRules::defaultHighPrecisionSource() {
    // The values are, in order, the first letter, the name, the speech locale (originalKey) and
    // the translation code (translationKey).
    return {QStringLiteral("Y"), QStringLiteral("英语"), QStringLiteral("en-US"), QStringLiteral("en")};
}

LanguageListModel LiveLanguageRules::defaultHighPrecisionTarget() {
    return {QStringLiteral("Z"), QStringLiteral("中文"), QStringLiteral("zh-CN"), QStringLiteral("zh")};
}

std::pair<LanguageListModel, LanguageListModel> LiveLanguageRules::highPrecisionPair() {
    // Each side falls back on its own: with only a French source stored, the pair is French to the
    // default Chinese.
    return {stored(sourceKey(2, true)).value_or(defaultHighPrecisionSource()),
            stored(targetKey(2, true)).value_or(defaultHighPrecisionTarget())};
}

LanguageListModel LiveLanguageRules::fromApple(const AppleTranslationLanguage &language) {
    return {QString(), language.displayName, language.originalIdentifier, language.translationIdentifier};
}

QList<LanguageListModel> LiveLanguageRules::fromApple(const QList<AppleTranslationLanguage> &languages) {
    QList<LanguageListModel> out;
    out.reserve(languages.size());
    for (const AppleTranslationLanguage &l : languages)
        out.append(fromApple(l));
    return out;
}

bool LiveLanguageRules::sameKeys(const LanguageListModel &a, const LanguageListModel &b) {
    // The name is left out, so an entry renamed in the list still matches. Both codes are needed,
    // because "en-US" and "en-GB" can share the translation code "en".
    return a.translationKey == b.translationKey && a.originalKey == b.originalKey;
}

std::optional<int> LiveLanguageRules::indexWithKeys(const QList<LanguageListModel> &list,
                                                    const LanguageListModel &model) {
    // Duplicates resolve to the first entry, so the result is stable for a given list order.
    for (int i = 0; i < list.size(); ++i) {
        if (sameKeys(list.at(i), model))
            return i;
    }
    return std::nullopt;
}

namespace {
std::optional<int> indexNamed(const QList<LanguageListModel> &list, const QString &name) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return std::nullopt;
}

// The first entry whose translation code is `code` in any case, or whose speech locale is
// `code` followed by "-" or is `code`, in any case.
std::optional<int> indexOfCode(const QList<LanguageListModel> &list, const QString &code) {
    for (int i = 0; i < list.size(); ++i) {
        const LanguageListModel &l = list.at(i);
        // For "en", the locale "en-US" is lowered to "en-us" and matches the prefix "en-", while
        // "eng" does not match. `code` itself is not lowered for the prefix test, so callers must
        // pass it in lower case.
        if (l.translationKey.compare(code, Qt::CaseInsensitive) == 0 ||
            l.originalKey.toLower().startsWith(code + QLatin1Char('-')) ||
            l.originalKey.compare(code, Qt::CaseInsensitive) == 0)
            return i;
    }
    return std::nullopt;
}
} // namespace

std::optional<int> LiveLanguageRules::indexOfLanguage(const std::optional<LanguageListModel> &stored,
                                                      const QString &fallbackName,
                                                      const QList<LanguageListModel> &list) {
    if (!stored)
        return indexNamed(list, fallbackName);
    if (const auto byKeys = indexWithKeys(list, *stored))
        return byKeys;
    // Reached when the codes have changed but the name may not have. If this fails too the result
    // is empty, and selectionIndex() goes on to its next choice.
    return indexNamed(list, stored->name);
}

std::optional<int> LiveLanguageRules::defaultAppleLanguageIndex(const QList<LanguageListModel> &list,
                                                                bool isSource) {
    return indexOfCode(list, isSource ? QStringLiteral("en") : QStringLiteral("zh"));
}

std::optional<int> LiveLanguageRules::selectionIndex(const std::optional<LanguageListModel> &stored,
                                                     const QString &fallbackName,
                                                     const QList<LanguageListModel> &list,
                                                     bool onDeviceDefaults, bool isSource) {
    // The condition tests whether an index exists, not its value, so a match at index 0 counts as
    // found.
    if (const auto index = indexOfLanguage(stored, fallbackName, list))
        return index;
    // Say the stored language is no longer in the list: a source on the on-device engine moves to
    // the first English entry, while on other engines it goes straight to index 0.
    if (onDeviceDefaults) {
        if (const auto index = defaultAppleLanguageIndex(list, isSource))
            return index;
    }
    if (list.isEmpty())
        return std::nullopt;
    return 0;
}

namespace {
// The stored entry, else the first entry that `preferred` accepts, else the first entry.
template <typename Preferred>
std::optional<int> onDeviceDefault(const QList<LanguageListModel> &list,
                                   const std::optional<LanguageListModel> &stored, Preferred preferred) {
    // Matched by codes only; unlike indexOfLanguage(), a stored entry whose codes are gone is not
    // looked up by name but gives way to the preferred one.
    if (stored) {
        if (const auto index = LiveLanguageRules::indexWithKeys(list, *stored))
            return index;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (preferred(list.at(i)))
            return i;
    }
    if (list.isEmpty())
        return std::nullopt;
    return 0;
}
} // namespace

std::optional<int>
LiveLanguageRules::appleDefaultSourceIndex(const QList<LanguageListModel> &list,
                                           const std::optional<LanguageListModel> &stored) {
    // An exact, case-sensitive match: a list with "en-GB" but no "en-US" falls to its first entry,
    // whereas defaultAppleLanguageIndex() would accept "en-GB".
    return onDeviceDefault(
        list, stored, [](const LanguageListModel &l) { return l.originalKey == QLatin1String("en-US"); });
}

std::optional<int>
LiveLanguageRules::appleDefaultTargetIndex(const QList<LanguageListModel> &list,
                                           const std::optional<LanguageListModel> &stored) {
    return onDeviceDefault(list, stored, [](const LanguageListModel &l) {
        // Any Chinese locale qualifies, so with "zh-TW" listed before "zh-CN" the former is
        // chosen.
        return l.translationKey.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0 ||
               l.originalKey.toLower().startsWith(QLatin1String("zh-"));
    });
}

std::optional<std::pair<int, int>> LiveLanguageRules::swapIndexes(const QList<LanguageListModel> &sources,
                                                                  const QList<LanguageListModel> &targets,
                                                                  const LanguageListModel &currentSource,
                                                                  const LanguageListModel &currentTarget) {
    // The lookups cross over: with sources [en, zh], targets [zh, ja, en] and the current pair en
    // to zh, i is 1 and j is 2.
    const auto i = indexWithKeys(sources, currentTarget);
    const auto j = indexWithKeys(targets, currentSource);
    // One side alone is not enough, since moving a single pop-up would leave the same language on
    // both sides.
    if (!i || !j)
        return std::nullopt;
    return std::make_pair(*i, *j);
}
