#pragma once

#include <QColor>
#include <QString>

#include <optional>

// The colours of the meeting settings. Of the backgrounds, the two dark defaults ("#1D1E1F" and
// the older "#4A4A4A") make a translucent window behind clear views; any other colour is an
// opaque fill.
class MeetingColors {
public:
    // "#RGB", "#RRGGBB" or "#AARRGGBB" at full opacity; nothing for any other text.
    static std::optional<QColor> fromHex(const QString &hex);
    // Whether hex is one of the two dark defaults, in any letter case.
    static bool isDarkDefault(const QString &hex);
    // The window colour: the hex colour at alpha 0.7 for the dark defaults, else opaque; a text
    // that is not a colour gives "#1D1E1F" at alpha 0.7.
    static QColor windowColor(const QString &hex);
    // The colour of the page's own views: clear for the dark defaults, else windowColor.
    static QColor viewColor(const QString &hex);
};
