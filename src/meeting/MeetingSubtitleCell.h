#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QStaticText>
#include <QString>

#include <optional>

#include "core/MeetingSettingsModel.h"
#include "meeting/MeetingSubtitleItem.h"

class QPainter;

// One row of a meeting subtitle list: the recognised text above its translation, styled by
// the party's settings. It measures and draws the row; the list paints only the rows in view.
class MeetingSubtitleCell {
public:
    // Rows are never lower than this; a row asked for outside the items is kOutsideRowHeight.
    static constexpr int kMinRowHeight = 34;
    static constexpr int kOutsideRowHeight = 44;
    static constexpr int kMinTextWidth = 200;

    explicit MeetingSubtitleCell(const MeetingPartySettings &settings);

    // Fills the row with the item; texts are laid out for a table of tableWidth once, here.
    void configure(const MeetingSubtitleItem &item, int tableWidth);

    bool isSourceVisible() const { return m_sourceVisible; }
    bool isTargetVisible() const { return m_targetVisible; }
    QString sourceText() const { return m_source; }
    QString targetText() const { return m_target; }
    // Unset when the settings' colour is not a hex colour (the text then takes the palette's).
    std::optional<QColor> sourceColor() const { return m_sourceColor; }
    std::optional<QColor> targetColor() const { return m_targetColor; }
    QFont font() const { return m_font; }

    // The width texts are measured and drawn in for a table of that width.
    static int textWidth(int tableWidth);
    // The height of text wrapped into width at the settings' font, rounded up.
    static int textHeight(const QString &text, const QFont &font, int width);
    static int rowHeight(const MeetingSubtitleItem &item, const MeetingPartySettings &settings, int tableWidth);

    // Draws the row with its top-left corner at topLeft; fallback colours unset texts.
    void paint(QPainter &painter, const QPoint &topLeft, const QColor &fallback) const;

private:
    MeetingPartySettings m_settings;
    QFont m_font;
    QString m_source;
    QString m_target;
    QStaticText m_sourceLayout;
    QStaticText m_targetLayout;
    int m_sourceHeight = 0;
    bool m_sourceVisible = true;
    bool m_targetVisible = true;
    std::optional<QColor> m_sourceColor;
    std::optional<QColor> m_targetColor;
};
