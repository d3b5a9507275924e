/*
 * Keeps a column of row widgets in step with the owner's data. A reload asks numberOfRows for the
 * count, offers cellForRow the widget already at each index, and drops the widgets beyond the
 * count. m_cells and the layout hold the rows in the same order, which the index arithmetic relies
 * on. With either callback unset the list counts as empty.
 */
#include "historyui/RowListView.h"

#include <QVBoxLayout>

#include "uikit/EmptyListNote.h"

RowListView::RowListView(QWidget *parent)
    : QScrollArea(parent)
    , m_container(new QWidget)
    , m_rows(new QVBoxLayout(m_container)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // The stretch stays last and takes the spare height, so a few rows keep to the top.
    m_rows->addStretch(1);
    setWidget(m_container);
    m_container->setAutoFillBackground(false); // setWidget() turned it on
}

void RowListView::showNoteWhenEmpty() {
    if (!m_emptyNote)
        m_emptyNote = new EmptyListNote(this);
    m_emptyNote->setListEmpty(m_cells.isEmpty());
}

QWidget *RowListView::cellAt(int row) const {
    return row >= 0 && row < m_cells.size() ? m_cells.at(row) : nullptr;
}

void RowListView::reloadData() {
    const int n = numberOfRows && cellForRow ? numberOfRows() : 0;
    for (int row = 0; row < n; ++row) {
        QWidget *old = cellAt(row);
        QWidget *cell = cellForRow(row, old);
        if (cell == old)
            continue;
        if (old) {
            m_rows->replaceWidget(old, cell);
            old->deleteLater();
            m_cells[row] = cell;
        } else {
            // Rows are filled in order, so a row without an old cell equals m_cells.size():
            // inserting at row, before the stretch, matches the append.
            m_rows->insertWidget(row, cell);
            m_cells.append(cell);
        }
        cell->show();
    }
    while (m_cells.size() > n) {
        QWidget *extra = m_cells.takeLast();
        m_rows->removeWidget(extra);
        // Deleted later because a click on a row's delete tile can reload the list while that
        // row's handler is still running.
        extra->deleteLater();
    }
    if (m_emptyNote)
        m_emptyNote->setListEmpty(n == 0);
}
