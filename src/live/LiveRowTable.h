#pragma once

#include <QAbstractScrollArea>
#include <QList>

#include <functional>

#include "history/VQTranslationHistoryDetailsModel.h"

class TranslateCell;

// The rows table of the live subtitle page: one column of TranslateCell rows, as high as their
// texts, in a transparent vertically scrolling area without header, selection or scroll bars.
//
// Only the rows in sight have a cell; cells are reused as rows scroll by. A row cut by the top
// edge shows no cell while a row below it shows (no stub of a row's lower half under whatever
// lies above the table). Each row's height is
// measured once and measured again only when its row or the table's width changes (or the
// display options do, reloadData(true)), so that a session of thousands of rows costs as much
// per update as one of ten.
class LiveRowTable : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LiveRowTable(QWidget *parent = nullptr);
    ~LiveRowTable() override;

    // The rows to show, oldest first; read by reloadData().
    std::function<const QList<VQTranslationHistoryDetailsModel> &()> rows;

    // Takes up the rows as they are now: rows that changed are measured again, and the cells in
    // sight show their rows. refill: the display options changed, every row is measured and
    // every cell filled again.
    void reloadData(bool refill = false);

    int rowCount() const { return int(m_shown.size()); }
    // The row's place in the document (the whole column), empty when there is no such row.
    QRect rectOfRow(int row) const;
    // The row at document height y, or -1.
    int rowAt(int y) const;
    int documentHeight() const { return m_offsets.isEmpty() ? 0 : m_offsets.last(); }
    // The part of the document in sight.
    QRect visibleRect() const;
    // The cell showing the row while it is in sight, else null.
    TranslateCell *cellAt(int row) const;
    // The number of cells made (reused as rows scroll by).
    int cellCount() const { return int(m_cells.size()); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int measure(const VQTranslationHistoryDetailsModel &row, int width);
    void updateOffsets();
    void updateScrollRange();
    void layoutCells(bool refill);

    QList<VQTranslationHistoryDetailsModel> m_shown; // the rows as measured
    QList<int> m_heights;
    QList<int> m_offsets; // top of each row, then the document height
    int m_measuredWidth = -1;
    TranslateCell *m_sizingCell;
    QList<TranslateCell *> m_cells; // made so far; in sight or spare
    QList<int> m_cellRows;          // the row each cell shows, -1 when spare
};
