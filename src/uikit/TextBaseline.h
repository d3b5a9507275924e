#pragma once

class QLabel;

// Lining up one-line labels that stand side by side.
namespace TextBaseline {

// Moves a one-line, vertically centred label up or down so that its text stands on the same
// baseline as the text of `on`. The line a label centres is as high as the fonts its text is
// drawn with, fallbacks included: Chinese text in a Latin font stands lower than digits in a
// rectangle of the same place and height.
void align(QLabel *label, const QLabel *on);

} // namespace TextBaseline
