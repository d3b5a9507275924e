#pragma once

#include <QList>
#include <QString>

// What the subtitle choosers offer and which tile a stored option selects. Reading never
// indexes past a list: a value outside the offered range selects the nearest tile, an unknown
// colour the first swatch. Widget-free.
namespace SubtitleOptionRules {

// Font sizes of the four tiles, in tile order.
const QList<int> &fontSizes();
// Display modes: 0 translation only, 1 source only, 2 both.
const QList<QString> &showTitles();
// Line counts 1 to 3.
const QList<QString> &lineTitles();
// The five text colours and the two background colours, in tile order.
const QList<QString> &textColors();
const QList<QString> &backgroundColors();

// (size − 12) / 4, truncated toward zero, clamped to the four tiles.
int fontIndex(int fontSize);
int showIndex(int isShowBilingual);
int lineIndex(int subtitleLines);
// Colours compare without regard to case; an unknown colour selects tile 0.
int textColorIndex(const QString &color);
int backgroundIndex(const QString &color);

} // namespace SubtitleOptionRules
