/*
 * Turns a list of rows into heights, running offsets and a scroll range, then places widgets from
 * these. A reload compares the supplied rows with the copy kept from the last one, measures what
 * differs, and runs the steps in that order, since each reads what the one before it wrote.
 * Scrolling repeats only the placing step, so heights, offsets and copied rows must agree whenever
 * the bar can move.
 */
#include "live/LiveRowTable.h"

#include <QEvent>
#include <QScrollBar>

#include <algorithm>

#include "live/TranslateCell.h"

LiveRowTable::LiveRowTable(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_sizingCell(new TranslateCell(this)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    // Measures rows only; never shown.
    m_sizingCell->hide();
    m_sizingCell->setAttribute(Qt::WA_DontShowOnScreen);
    m_offsets = {0};
}

LiveRowTable::~LiveRowTable() = default;

int LiveRowTable::measure(const VQTranslationHistoryDetailsModel &row, int width) {
    m_sizingCell->setModel(row);
    // heightForWidth() gives -1 for a widget without such a height; a negative value would break
    // the ascending order of the offsets that rowAt() searches.
    return std::max(0, m_sizingCell->heightForWidth(width));
}

void LiveRowTable::reloadData(bool refill) {
    static const QList<VQTranslationHistoryDetailsModel> kNone;
    const QList<VQTranslationHistoryDetailsModel> &current = rows ? rows() : kNone;
    const int width = viewport()->width();
    const bool remeasureAll = refill || width != m_measuredWidth;
    m_measuredWidth = width;

    m_heights.resize(current.size());
    for (qsizetype i = 0; i < current.size(); ++i) {
        const bool known = !remeasureAll && i < m_shown.size() && m_shown.at(i) == current.at(i);
        if (!known)
            m_heights[i] = measure(current.at(i), width);
    }
    // Replaced only after the loop above, which needs the previous rows, and before the scroll
    // range changes, since that can move the bar and place cells at once.
    m_shown = current;
    updateOffsets();
    updateScrollRange();
    layoutCells(refill);
}

void LiveRowTable::updateOffsets() {
    m_offsets.resize(m_heights.size() + 1);
    int y = 0;
    for (qsizetype i = 0; i < m_heights.size(); ++i) {
        m_offsets[i] = y;
        y += m_heights.at(i);
    }
    m_offsets[m_heights.size()] = y;
}

void LiveRowTable::updateScrollRange() {
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    bar->setPageStep(page);
    bar->setSingleStep(20);
    bar->setRange(0, std::max(0, documentHeight() - page));
}

QRect LiveRowTable::rectOfRow(int row) const {
    if (row < 0 || row >= rowCount())
        return {};
    return QRect(0, m_offsets.at(row), viewport()->width(), m_heights.at(row));
}

int LiveRowTable::rowAt(int y) const {
    if (y < 0 || y >= documentHeight())
        return -1;
    // The last row whose top is at or above y.
    const auto it = std::upper_bound(m_offsets.cbegin(), m_offsets.cend() - 1, y);
    // With heights 30, 50 and 20 the offsets are 0, 30, 80 and 100; y 30 finds 80 at position 2
    // and so gives row 1. The final 100 is left out of the search as it is no row's top.
    return int(it - m_offsets.cbegin()) - 1;
}

QRect LiveRowTable::visibleRect() const {
    return QRect(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

TranslateCell *LiveRowTable::cellAt(int row) const {
    // Spare cells are listed as -1, so a negative row could match one; the check below turns it
    // away.
    const int i = int(m_cellRows.indexOf(row));
    return row >= 0 && i >= 0 ? m_cells.at(i) : nullptr;
}

void LiveRowTable::layoutCells(bool refill) {
    const QRect visible = visibleRect();
    int first = rowAt(visible.top());
    if (first < 0)
        first = rowCount();
    int last = first;
    while (last < rowCount() && m_offsets.at(last) < visible.bottom() + 1)
        ++last;
    // A row cut by the top edge (it would show as a stub under the page's option bar) is left
    // out while another row shows below it.
    if (first + 1 < last && m_offsets.at(first) < visible.top())
        ++first;

    // Cells whose rows left the view become spare; the rest keep their rows.
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cellRows.at(i) < first || m_cellRows.at(i) >= last)
            m_cellRows[i] = -1;
    }
    // With tops 0, 30 and 80, a view from 40 to 90 spans rows 1 and 2; row 1 begins above 40, so
    // only row 2 is placed, at 80 - 40 = 40.
    for (int row = first; row < last; ++row) {
        qsizetype i = m_cellRows.indexOf(row);
        bool fill = refill;
        if (i < 0) {
            i = m_cellRows.indexOf(-1);
            if (i < 0) {
                m_cells.append(new TranslateCell(viewport()));
                m_cellRows.append(-1);
                i = m_cells.size() - 1;
            }
            m_cellRows[i] = row;
            fill = true;
        }
        TranslateCell *cell = m_cells.at(i);
        const VQTranslationHistoryDetailsModel &model = m_shown.at(row);
        // A cell keeps its row number through a reload although the row at that number may have
        // changed, so the model is compared too.
        if (fill || !cell->model() || !(*cell->model() == model))
            cell->setModel(model);
        cell->setGeometry(0, m_offsets.at(row) - visible.top(), visible.width(), m_heights.at(row));
        cell->show();
    }
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cellRows.at(i) < 0)
            m_cells.at(i)->hide();
    }
}

void LiveRowTable::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    reloadData();
}

void LiveRowTable::scrollContentsBy(int, int) {
    layoutCells(false);
}
