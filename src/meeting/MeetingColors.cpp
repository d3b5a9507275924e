/*
 * Parses hex colour text into window and view backgrounds, with translucent dark as the fallback
 * for text that does not parse.
 */
#include "meeting/MeetingColors.h"

#include <QRegularExpression>

namespace {
const QString kDark = QStringLiteral("#1D1E1F");
const QString kOldDark = QStringLiteral("#4A4A4A");

} // namespace

std::optional<QColor> MeetingColors::fromHex(const QString &hex) {
    static const QRegularExpression pattern(QStringLiteral("^#([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"));
    if (!pattern.match(hex.trimmed()).hasMatch())
        return std::nullopt;
    QColor c = QColor::fromString(hex.trimmed());
    // Eight digits read as #AARRGGBB; that alpha is dropped here, so #80FF0000 gives opaque red.
    c.setAlphaF(1.0);
    return c;
}

bool MeetingColors::isDarkDefault(const QString &hex) {
    return hex.compare(kDark, Qt::CaseInsensitive) == 0 || hex.compare(kOldDark, Qt::CaseInsensitive) == 0;
}

QColor MeetingColors::windowColor(const QString &hex) {
    std::optional<QColor> parsed = fromHex(hex);
    if (!parsed) {
        QColor c = QColor::fromString(kDark);
        c.setAlphaF(0.7);
        return c;
    }
    QColor c = *parsed;
    c.setAlphaF(isDarkDefault(hex) ? 0.7 : 1.0);
    return c;
}

// Dark defaults give a fully clear view; unparsable text still gets the 0.7 dark, since it matches
// neither default.
QColor MeetingColors::viewColor(const QString &hex) {
    return isDarkDefault(hex) ? QColor(Qt::transparent) : windowColor(hex);
}
