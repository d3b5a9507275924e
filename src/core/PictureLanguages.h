#pragma once

#include <QList>

#include "core/LanguageListModel.h"

// The languages of picture translation, built into the application: the backend's language
// list is not used. Each code serves as both originalKey and translationKey.
class PictureLanguages {
public:
    enum Type { source = 1, target = 2 };

    // The source list: 21 entries, "自动检测" third; the target list: the other 20, same order.
    static QList<LanguageListModel> list(Type type);
    // The entries a new picture panel starts with: "自动检测" and "中文".
    static QString defaultName(Type type);
    // The index of the entry named name, or -1.
    static int indexOf(const QList<LanguageListModel> &list, const QString &name);
    // Swap rule of the picture panel: nothing while the source is "自动检测".
    static bool canSwap(const LanguageListModel &source);
};
