#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

#include "core/LanguageListModel.h"
#include "core/SystemSysSwitchModel.h"
#include "speech/AppleTranslationLanguage.h"

// The language rules of the live subtitle page, without widgets: the keys each session type
// stores its choice under, the backend list each type asks for, which entry a pop-up selects,
// the on-device defaults and the swap.
class LiveLanguageRules {
public:
    // "AI同传PRO", "超精同传", "高精同传": the items of the type pop-up.
    static QStringList typeTitles();

    // The user-defaults keys of the stored source and target of a type ("leftTcAIModel" …);
    // type 2 stores per engine ("leftTcHModel" on the high-precision service, "leftTcAppleModel"
    // on the device).
    static QString sourceKey(int type, bool highPrecisionBackend);
    static QString targetKey(int type, bool highPrecisionBackend);
    static std::optional<LanguageListModel> stored(const QString &key);
    static void store(const QString &key, const LanguageListModel &language);

    // The list type of GET /api/language/getlist: 8 for type 0, 4 for type 1; for type 2, 1 when
    // the server switch gjModel is 2, else 4.
    static int listType(int type, const std::optional<SystemSysSwitchModel> &switches);

    // The names selected when nothing is stored for the type.
    static QString fallbackSourceName(int type);
    static QString fallbackTargetName(int type);

    // The pair the high-precision service runs on when nothing is stored: English to Chinese.
    static LanguageListModel defaultHighPrecisionSource();
    static LanguageListModel defaultHighPrecisionTarget();
    // The stored high-precision pair, or the defaults.
    static std::pair<LanguageListModel, LanguageListModel> highPrecisionPair();

    // An on-device language as a list entry: no first letters, the display name, the speech
    // locale as recognition code and the translation identifier.
    static LanguageListModel fromApple(const AppleTranslationLanguage &language);
    static QList<LanguageListModel> fromApple(const QList<AppleTranslationLanguage> &languages);

    // Both codes equal.
    static bool sameKeys(const LanguageListModel &a, const LanguageListModel &b);
    static std::optional<int> indexWithKeys(const QList<LanguageListModel> &list,
                                            const LanguageListModel &model);

    // With a stored model: the first entry with its keys, else the first with its name (the
    // fallback name is not used then). Without one: the first entry named fallbackName.
    static std::optional<int> indexOfLanguage(const std::optional<LanguageListModel> &stored,
                                              const QString &fallbackName,
                                              const QList<LanguageListModel> &list);
    // The on-device default of a list: the first entry whose translation code is "en" (source)
    // or "zh" (target) in any case, or whose speech locale starts with that code and "-", or is
    // that code in any case.
    static std::optional<int> defaultAppleLanguageIndex(const QList<LanguageListModel> &list, bool isSource);
    // The selection rule of a pop-up after its list changed: the stored or fallback entry, else
    // (on the on-device engine only) the on-device default, else the first entry; none for an
    // empty list.
    static std::optional<int> selectionIndex(const std::optional<LanguageListModel> &stored,
                                             const QString &fallbackName,
                                             const QList<LanguageListModel> &list, bool onDeviceDefaults,
                                             bool isSource);

    // The defaults of the on-device lists when they are loaded: the stored entry, else the first
    // "en-US" source (a target with code "zh" or a "zh-" locale), else the first entry.
    static std::optional<int> appleDefaultSourceIndex(const QList<LanguageListModel> &list,
                                                      const std::optional<LanguageListModel> &stored);
    static std::optional<int> appleDefaultTargetIndex(const QList<LanguageListModel> &list,
                                                      const std::optional<LanguageListModel> &stored);

    // Where a swap puts the two pop-ups: the source list's entry with the target's keys and the
    // target list's entry with the source's keys; none unless both exist.
    static std::optional<std::pair<int, int>> swapIndexes(const QList<LanguageListModel> &sources,
                                                          const QList<LanguageListModel> &targets,
                                                          const LanguageListModel &currentSource,
                                                          const LanguageListModel &currentTarget);
};
