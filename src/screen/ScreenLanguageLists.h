#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/LanguageListModel.h"

// The languages the screen translation offers, per mode and side (1 source, 2 target), and the
// swap of a chosen pair.
class ScreenLanguageLists {
public:
    // Server mode: 21 sources ("自动检测" third), 20 targets.
    static QList<LanguageListModel> serverLanguageList(int side);
    // On-device mode: 14 sources, 20 targets; any other side gives "英文" alone.
    static QList<LanguageListModel> localLanguageList(int side);
    // The list of a mode (1 server, else on-device) and side.
    static QList<LanguageListModel> list(int mode, int side);

    // Index of the first entry named name; nullopt for an empty name or none found.
    static std::optional<int> indexOfName(const QList<LanguageListModel> &list, const QString &name);

    struct Pair {
        LanguageListModel source;
        LanguageListModel target;
    };
    // On-device swap: the stored target looked up by name among the sources, the stored source
    // among the targets; nullopt (nothing changes) when either is missing.
    static std::optional<Pair> swapByName(const std::optional<LanguageListModel> &storedSource,
                                          const std::optional<LanguageListModel> &storedTarget,
                                          const QList<LanguageListModel> &sources,
                                          const QList<LanguageListModel> &targets);
    // Server swap: nothing without a stored source or with "自动检测"; else the stored pair
    // exchanged (a missing target leaves the swap undone).
    static std::optional<Pair> swapServer(const std::optional<LanguageListModel> &storedSource,
                                          const std::optional<LanguageListModel> &storedTarget);
};
