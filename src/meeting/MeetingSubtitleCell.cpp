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

void MeetingSubtitleCell::configure(const MeetingSubtitleItem &item) {
    m_source = item.sourceText;
    m_target = item.resultText;
    m_sourceColor = MeetingColors::fromHex(m_settings.originalTextColor);
    m_targetColor = MeetingColors::fromHex(m_settings.translationTextColor);
    m_sourceVisible = m_settings.displayMode != MeetingSubtitleDisplayMode::translationOnly;
    m_targetVisible = m_settings.displayMode != MeetingSubtitleDisplayMode::sourceOnly && !m_target.isEmpty();
}

int MeetingSubtitleCell::textWidth(int tableWidth) {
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
    const int c = settings.displayMode == MeetingSubtitleDisplayMode::translationOnly ? 10 : h(item.sourceText) + 10;
    if (settings.displayMode == MeetingSubtitleDisplayMode::sourceOnly)
        return std::max(kMinRowHeight, c + 12);
    const int e = item.resultText.isEmpty() ? c : c + h(item.resultText) + kGapBelowSource;
    return std::max(kMinRowHeight, e + 12);
}

void MeetingSubtitleCell::paint(QPainter &painter, const QRect &rect, const QColor &fallback) const {
    const int w = textWidth(rect.width());
    painter.setFont(m_font);
    int y = rect.top();
    if (m_sourceVisible) {
        const int h = textHeight(m_source, m_font, w);
        painter.setPen(m_sourceColor.value_or(fallback));
        painter.drawText(QRect(rect.left(), y, w, h), kTextFlags, m_source);
        y += h + kGapBelowSource;
    }
    if (m_targetVisible) {
        const int h = textHeight(m_target, m_font, w);
        painter.setPen(m_targetColor.value_or(fallback));
        painter.drawText(QRect(rect.left(), y, w, h), kTextFlags, m_target);
    }
}
