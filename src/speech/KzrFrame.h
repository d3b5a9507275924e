#pragma once

#include <QString>

// One text frame of the streaming recognition service: {"text": the text to show,
// "type": 1 while the sentence is still being recognised (a partial result); any other value,
// or none, for a finished sentence}.
struct KzrFrame {
    QString text;
    bool isFinal = true;

    // A frame that is not a JSON object, or whose "text" is no string, reads as an empty text;
    // only an integer "type" of 1 marks a partial result.
    static KzrFrame parse(const QString &frame);
};
