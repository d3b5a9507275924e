/*
 * Measures, lays out and draws one subtitle row. configure() takes the texts, lays them out and
 * decides which of the two are shown, so that paint() only has to draw. rowHeight() needs no cell,
 * which lets a list size rows it has not drawn; its font, wrap width and gap must stay the same as
 * those used for drawing, or rows would overlap.
 */
#include "meeting/MeetingSubtitleCell.h"

#include <QFontMetrics>
#include <QPainter>

#include "meeting/MeetingColors.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
constexpr int kGapBelowSource = 4;
} // namespace

MeetingSubtitleCell::MeetingSubtitleCell(const MeetingPartySettings &settings)
    : m_settings(settings)
    , m_font(ViewStyle::font(settings.fontSize)) {}

void MeetingSubtitleCell::configure(const MeetingSubtitleItem &item, int tableWidth) {
    m_source = item.sourceText;
    m_target = item.resultText;
    const int w = textWidth(tableWidth);
    for (QStaticText *layout : {&m_sourceLayout, &m_targetLayout}) {
        // Plain text keeps characters such as < in recognised speech from being read as markup.
        layout->setTextFormat(Qt::PlainText);
        layout->setTextWidth(w);
        layout->setPerformanceHint(QStaticText::AggressiveCaching);
    }
    m_sourceLayout.setText(m_source);
    m_targetLayout.setText(m_target);
    // Laying out here with the font that paint() sets spares the first draw that work.
    m_sourceLayout.prepare(QTransform(), m_font);
    m_targetLayout.prepare(QTransform(), m_font);
    m_sourceHeight = textHeight(m_source, m_font, w);
    m_sourceColor = MeetingColors::fromHex(m_settings.originalTextColor);
    m_targetColor = MeetingColors::fromHex(m_settings.translationTextColor);
    m_sourceVisible = m_settings.displayMode != MeetingSubtitleDisplayMode::translationOnly;
    m_targetVisible = m_settings.displayMode != MeetingSubtitleDisplayMode::sourceOnly && !m_target.isEmpty();
}

int MeetingSubtitleCell::textWidth(int tableWidth) {
    // A table 300 wide wraps at 280; one 150 wide still wraps at 200, so its text runs past the
    // edge.
    return std::max(kMinTextWidth, tableWidth - 20);
}

int MeetingSubtitleCell::textHeight(const QString &text, const QFont &font, int width) {
    const QRectF r = QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e7), kTextFlags, text);
    return int(std::ceil(r.height()));
}

int MeetingSubtitleCell::rowHeight(const MeetingSubtitleItem &item, const MeetingPartySettings &settings,
                                   int tableWidth) {
    const int w = textWidth(tableWidth);
    const QFont font = ViewStyle::font(settings.fontSize);
    const auto h = [&](const QString &text) { return textHeight(text, font, w); };
    // With both texts 20 high, c is 30, e is 30 + 20 + 4 = 54 and the row is 66. Source only gives
    // 30 + 12 = 42, translation only 10 + 20 + 4 + 12 = 46.
    const int c = settings.displayMode == MeetingSubtitleDisplayMode::translationOnly ? 10 : h(item.sourceText) + 10;
    if (settings.displayMode == MeetingSubtitleDisplayMode::sourceOnly)
        return std::max(kMinRowHeight, c + 12);
    const int e = item.resultText.isEmpty() ? c : c + h(item.resultText) + kGapBelowSource;
    return std::max(kMinRowHeight, e + 12);
}

void MeetingSubtitleCell::paint(QPainter &painter, const QPoint &topLeft, const QColor &fallback) const {
    painter.setFont(m_font);
    QPoint at = topLeft;
    if (m_sourceVisible) {
        painter.setPen(m_sourceColor.value_or(fallback));
        painter.drawStaticText(at, m_sourceLayout);
        // The translation moves down only when a source was drawn; otherwise it starts at the top
        // of the row.
        at.ry() += m_sourceHeight + kGapBelowSource;
    }
    if (m_targetVisible) {
        painter.setPen(m_targetColor.value_or(fallback));
        painter.drawStaticText(at, m_targetLayout);
    }
}
