#pragma once

#include <QList>

#include "uikit/BaseViewController.h"

#include "history/VQHistoryListModel.h"

class RowListView;

// The plain list of the signed-in user's saved sessions, newest first, one numbered row each.
// Reading only: rows offer no action. Nothing in the application opens it yet; it stands
// ready as a page for a container that wants the plain list.
class HistoryMainVC : public BaseViewController {
    Q_OBJECT
public:
    explicit HistoryMainVC(QWidget *parent = nullptr);

    QList<VQHistoryListModel> dataArr;
    RowListView *mTableView() const { return m_table; }

    // Re-reads and sorts the list (the stored list is left as it is) and shows it.
    void reloadList();

protected:
    void showEvent(QShowEvent *event) override; // the page comes into view

private:
    RowListView *m_table;
};
