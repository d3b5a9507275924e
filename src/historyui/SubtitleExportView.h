#pragma once

#include <QList>

#include <functional>

#include "history/VQHistoryListModel.h"
#include "uikit/ClickSwallowingView.h"

class QLabel;
class RowListView;

// The table of saved sessions shared by the history panel and the subtitle export page: the
// column titles "编号", "名称", "操作" and one row per entry of dataArr. A click on a row's tile
// is reported as (row, action): 0 delete, 1 export, 2 look. The owner fills dataArr, reloads
// and decides what each action does.
class SubtitleExportView : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit SubtitleExportView(QWidget *parent = nullptr);

    QList<VQHistoryListModel> dataArr;
    std::function<void(int row, int action)> didSelectItem;

    RowListView *mTableView() const { return m_table; }
    QLabel *codeTitleView() const { return m_codeTitleView; }
    QLabel *nameTitleView() const { return m_nameTitleView; }
    QLabel *optionTitleView() const { return m_optionTitleView; }

    void reloadData();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_codeTitleView;
    QLabel *m_nameTitleView;
    QLabel *m_optionTitleView;
    RowListView *m_table;
};
