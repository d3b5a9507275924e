#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "core/LanguageListModel.h"

// The language rules of the document panel and page: which pop-up item a side starts on, and
// the swap of the stored choices ("leftWdModel" / "rightWdModel").
class DocumentLanguageChoice {
public:
    enum Side { source, target };

    struct Selection {
        int index = -1;         // the item to select; -1: none has the wanted title
        bool setsModel = false; // whether the side's model becomes that item
    };
    // wanted: the stored language's name, else defaultTitle.
    static Selection initial(Side side, const QList<LanguageListModel> &languages,
                             const std::optional<LanguageListModel> &stored, const QString &defaultTitle);

    struct Swap {
        int sourceIndex; // into the source list, for the stored target
        int targetIndex; // into the target list, for the stored source
    };
    // Both stored choices must exist with both codes, and each must be found in the other list
    // by its two lower-cased codes; otherwise nothing is swapped.
    static std::optional<Swap> swap(const QList<LanguageListModel> &sources,
                                    const QList<LanguageListModel> &targets,
                                    const std::optional<LanguageListModel> &storedSource,
                                    const std::optional<LanguageListModel> &storedTarget);

    static TypedKey<LanguageListModel> key(Side side);
};
