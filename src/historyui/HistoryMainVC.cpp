/*
 * Shows the stored sessions in a row list. reloadList() fills dataArr and tells the table, which
 * then asks the two callbacks for the row count and the cells. Code that changes dataArr directly
 * must call reloadData() on the table itself.
 */
#include "historyui/HistoryMainVC.h"

#include <QVBoxLayout>

#include "historyui/HistoryListCell.h"
#include "historyui/RowListView.h"
#include "history/SavedSessionList.h"

HistoryMainVC::HistoryMainVC(QWidget *parent)
    : BaseViewController(parent)
    , m_table(new RowListView(this)) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);

    m_table->showNoteWhenEmpty();
    m_table->numberOfRows = [this] { return int(dataArr.size()); };
    m_table->cellForRow = [this](int row, QWidget *reusable) -> QWidget * {
        // The cast gives null both for no widget and for one of another class; a new cell is made
        // in either case.
        auto *cell = qobject_cast<HistoryListCell *>(reusable);
        if (!cell)
            cell = new HistoryListCell;
        // A copy takes the row number, so the index that came with the session stays unchanged in
        // dataArr.
        VQHistoryListModel shown = dataArr.at(row);
        shown.index = row;
        cell->setModel(shown);
        return cell;
    };
}

void HistoryMainVC::showEvent(QShowEvent *event) {
    BaseViewController::showEvent(event);
    // Each show reads storage again, so changes made elsewhere appear.
    reloadList();
}

void HistoryMainVC::reloadList() {
    dataArr = SavedSessionList::sortedByTimeStr(SavedSessionList::read());
    m_table->reloadData();
}
