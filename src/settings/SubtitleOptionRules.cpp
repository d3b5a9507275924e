/*
 * Holds the fixed choices of the subtitle settings and maps a stored value back to the tile that
 * represents it. The lists are static locals, built on first call and returned by reference, and
 * the index functions take their bounds from the lists' sizes.
 */
#include "settings/SubtitleOptionRules.h"

#include <algorithm>

namespace SubtitleOptionRules {

namespace {

// count must be at least 1, because std::clamp needs a lower bound no greater than the upper one.
int clampIndex(int index, qsizetype count) {
    return std::clamp(index, 0, int(count) - 1);
}

// Blanks around the stored colour are ignored too: " #77b971" finds text colour 1.
int colorIndex(const QList<QString> &list, const QString &color) {
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(color.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

} // namespace

const QList<int> &fontSizes() {
    static const QList<int> sizes{12, 16, 20, 24};
    return sizes;
}

const QList<QString> &showTitles() {
    static const QList<QString> titles{QStringLiteral("仅显示译文"), QStringLiteral("仅显示原文"),
                                       QStringLiteral("双语字幕")};
    return titles;
}

const QList<QString> &lineTitles() {
    static const QList<QString> titles{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return titles;
}

const QList<QString> &textColors() {
    static const QList<QString> colors{QStringLiteral("#DEDEDE"), QStringLiteral("#77B971"),
                                       QStringLiteral("#E9C686"), QStringLiteral("#6CBAF6"),
                                       QStringLiteral("#785FE2")};
    return colors;
}

const QList<QString> &backgroundColors() {
    static const QList<QString> colors{QStringLiteral("#1D1E1F"), QStringLiteral("#E8E8E8")};
    return colors;
}

int fontIndex(int fontSize) {
    // Size 18 gives 6 / 4 = 1, the tile for 16; 30 gives 4, clamped to 3; 10 gives 0.
    return clampIndex((fontSize - 12) / 4, fontSizes().size());
}

int showIndex(int isShowBilingual) {
    return clampIndex(isShowBilingual, showTitles().size());
}

int lineIndex(int subtitleLines) {
    // A stored 0 becomes -1 and is clamped to the first tile.
    return clampIndex(subtitleLines - 1, lineTitles().size());
}

int textColorIndex(const QString &color) {
    return colorIndex(textColors(), color);
}

int backgroundIndex(const QString &color) {
    // Only the dark colour selects the dark swatch; anything else reads as the light one.
    return color.trimmed().compare(backgroundColors().first(), Qt::CaseInsensitive) == 0 ? 0 : 1;
}

} // namespace SubtitleOptionRules
