#pragma once

#include <QRect>
#include <QString>

// One line of text found in a picture: its text, its box in the picture's pixels (y-down) and
// the recogniser's confidence, 0 to 100.
struct RecognizedLine {
    QString text;
    QRect box;
    float confidence = 0;
};
