#pragma once

#include <QList>
#include <QScrollArea>

#include <functional>

class EmptyListNote;
class QVBoxLayout;

// A one-column list of row widgets in a transparent, vertically scrolling area: no header, no
// selection, rows as high as their contents. The owner answers how many rows there are and
// fills a cell for a row, given the cell that showed that row before (or null) to reuse.
class RowListView : public QScrollArea {
    Q_OBJECT
public:
    explicit RowListView(QWidget *parent = nullptr);

    std::function<int()> numberOfRows;
    // Returns the cell for row: the reusable one refilled, or a new one.
    std::function<QWidget *(int row, QWidget *reusable)> cellForRow;

    // A list of saved things says "暂无记录" while it has no rows; a live list stays blank.
    void showNoteWhenEmpty();
    EmptyListNote *emptyNote() const { return m_emptyNote; }

    void reloadData();
    int rowCount() const { return int(m_cells.size()); }
    QWidget *cellAt(int row) const;

private:
    QWidget *m_container;
    QVBoxLayout *m_rows;
    QList<QWidget *> m_cells;
    EmptyListNote *m_emptyNote = nullptr;
};
