#pragma once

#include <QString>

// One text frame of the streaming recognition service: {"text": the text to show,
// "type": 1 for a final result, anything else or nothing for a partial one}.
struct KzrFrame {
    QString text;
    bool isFinal = false;

    // A frame that is not a JSON object, or whose "text" is no string, reads as an empty text.
    static KzrFrame parse(const QString &frame);
};
