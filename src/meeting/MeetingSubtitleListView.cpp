/*
 * Shows one party's subtitle lines in a scrolling list that draws its own rows. update() swaps in
 * the new items, remeasures the rows that differ, resets the scroll range and then either follows
 * the bottom or restores the reading position. m_heights and m_tops run parallel to m_items and
 * hold the document geometry that scrolling and painting rely on. m_cells is only a cache of
 * laid-out rows, filled while painting and emptied wherever a row's text, style or width changes.
 */
#include "meeting/MeetingSubtitleListView.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

#include "meeting/MeetingSubtitleCell.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ImageView.h"
#include "uikit/ViewLayer.h"

MeetingSubtitleListView::MeetingSubtitleListView(const MeetingPartySettings &settings, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_settings(settings)
    , m_scrollToBottomBtn(new ImageView(QStringLiteral("translate_scroll_down"), this)) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QAbstractScrollArea { background: transparent; }"));

    ViewLayer::of(m_scrollToBottomBtn);
    m_scrollToBottomBtn->setToolTip(QStringLiteral("回到底部"));
    m_scrollToBottomBtn->resize(30, 30);
    m_scrollToBottomBtn->hide();
    ClickRecognizer::attach(m_scrollToBottomBtn, this, [this] { scrollToBottom(); });
    // Wheel, button and setScrollOffset() all end up here, so redrawing and the button's
    // visibility need no handling at each caller.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        viewport()->update();
        updateButton();
    });
}

int MeetingSubtitleListView::subtitleRowHeight(int row) const {
    if (row < 0 || row >= m_heights.size())
        return MeetingSubtitleCell::kOutsideRowHeight;
    return m_heights.at(row);
}

QRect MeetingSubtitleListView::rowRect(int row) const {
    if (row < 0 || row >= m_tops.size())
        return {};
    return QRect(0, m_tops.at(row), viewport()->width(), m_heights.at(row));
}

int MeetingSubtitleListView::documentHeight() const {
    if (m_heights.isEmpty())
        return 0;
    // No gap follows the last row: heights 34 and 50 give tops 0 and 42 and a document 92 high.
    return m_tops.last() + m_heights.last();
}

int MeetingSubtitleListView::scrollOffset() const {
    return verticalScrollBar()->value();
}

void MeetingSubtitleListView::setScrollOffset(int y) {
    verticalScrollBar()->setValue(y);
}

bool MeetingSubtitleListView::isNearBottom() const {
    const int document = documentHeight();
    const int visible = viewport()->height();
    // With a document of 1000 and a view of 300, offset 680 leaves 20 below and counts as the
    // bottom, while 679 leaves 21 and does not.
    return visible >= document || document - (scrollOffset() + visible) <= kNearBottom;
}

void MeetingSubtitleListView::update(const QList<MeetingSubtitleItem> &items, const MeetingPartySettings &settings,
                                     bool forceScroll) {
    // Position and follow state are read before the items change; afterwards a new line's own
    // height could make a reader at the bottom look scrolled away.
    const int rememberedY = scrollOffset();
    const bool follow = forceScroll || isNearBottom();
    const QList<MeetingSubtitleItem> previous = m_items;
    const bool styleChanged = !(settings == m_settings);
    m_items = items;
    m_settings = settings;
    const qsizetype firstChanged = remeasure(previous, styleChanged);
    // Needs the heights from remeasure() and must come before the scrolling below, because the
    // scroll bar limits values to its range.
    updateScrollRange();
    // Only what changed is drawn again: while a meeting runs that is the growing last line.
    // A change of the reading position redraws the whole list by itself.
    if (firstChanged < m_items.size() && m_items.size() >= previous.size())
        viewport()->update(QRect(0, m_tops.at(firstChanged) - scrollOffset(), viewport()->width(), viewport()->height()));
    else if (m_items.size() < previous.size() || firstChanged < m_items.size())
        viewport()->update();
    if (follow) {
        scrollToBottom();
    } else {
        setScrollOffset(std::min(rememberedY, std::max(0, documentHeight() - viewport()->height())));
        updateButton();
    }
}

void MeetingSubtitleListView::scrollToBottom() {
    if (m_items.isEmpty()) {
        m_scrollToBottomBtn->hide();
        return;
    }
    setScrollOffset(std::max(0, documentHeight() - viewport()->height()));
    updateButton();
}

qsizetype MeetingSubtitleListView::remeasure(const QList<MeetingSubtitleItem> &previous, bool styleChanged) {
    const int width = viewport()->width();
    // The width starts at -1, so the first call measures every row.
    const bool all = styleChanged || width != m_measuredWidth;
    m_measuredWidth = width;
    if (all)
        m_cells.clear();
    const qsizetype n = m_items.size();
    // Cells are keyed by row number, so those past the end of a shortened list go here; changed
    // rows lose theirs in the loop below.
    for (auto it = m_cells.begin(); it != m_cells.end();)
        it = it.key() >= n ? m_cells.erase(it) : std::next(it);
    m_heights.resize(n);
    m_tops.resize(n);
    int top = 0;
    qsizetype firstChanged = all ? 0 : n;
    for (qsizetype i = 0; i < n; ++i) {
        // Only new or changed lines are measured again: in a running meeting that is the last.
        if (all || i >= previous.size() || !(previous.at(i) == m_items.at(i))) {
            m_heights[i] = MeetingSubtitleCell::rowHeight(m_items.at(i), m_settings, width);
            m_cells.remove(i);
            firstChanged = std::min(firstChanged, i);
        }
        // Tops are recomputed for all rows, since one taller row shifts those after it: heights 34
        // and 50 put the third row at 42 + 50 + 8 = 100.
        m_tops[i] = top;
        top += m_heights[i] + kRowSpacing;
    }
    return firstChanged;
}

void MeetingSubtitleListView::updateScrollRange() {
    verticalScrollBar()->setRange(0, std::max(0, documentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void MeetingSubtitleListView::updateButton() {
    m_scrollToBottomBtn->setVisible(!m_items.isEmpty() && !isNearBottom());
    if (m_scrollToBottomBtn->isVisible())
        m_scrollToBottomBtn->raise();
}

void MeetingSubtitleListView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    m_scrollToBottomBtn->move(width() - 12 - 30, height() - 12 - 30);
    if (viewport()->width() != m_measuredWidth) {
        // Judged on the old row heights, before remeasure() replaces them.
        const bool follow = isNearBottom();
        // The items are compared with themselves and would show no difference, so the style flag
        // is set to force a full measurement.
        remeasure(m_items, true);
        updateScrollRange();
        if (follow)
            scrollToBottom();
    } else {
        updateScrollRange();
    }
    updateButton();
}

void MeetingSubtitleListView::paintEvent(QPaintEvent *event) {
    if (m_items.isEmpty())
        return;
    QPainter painter(viewport());
    const int offset = scrollOffset();
    // Row tops are document coordinates, so the exposed area is shifted by the scroll offset
    // before the two are compared.
    const QRect exposed = event->rect().translated(0, offset);
    // The first row that reaches into the exposed area.
    auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), exposed.top());
    // With tops 0, 42 and 100 and an exposed top of 50, the search stops at row 2 and the step
    // back gives row 1, which covers 50.
    qsizetype row = std::max<qsizetype>(0, (first - m_tops.cbegin()) - 1);
    const QColor fallback = palette().color(QPalette::Text);
    const qsizetype firstRow = row;
    for (; row < m_items.size() && m_tops.at(row) <= exposed.bottom(); ++row) {
        auto cell = m_cells.find(row);
        if (cell == m_cells.end()) {
            cell = m_cells.insert(row, MeetingSubtitleCell(m_settings));
            cell->configure(m_items.at(row), viewport()->width());
        }
        cell->paint(painter, QPoint(0, m_tops.at(row) - offset), fallback);
    }
    // Rows out of view give their layouts up.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        // The margin of 20 rows keeps neighbours laid out, so a short scroll back does not build
        // them again.
        if (it.key() < firstRow - 20 || it.key() > row + 20)
            it = m_cells.erase(it);
        else
            ++it;
    }
}
