/*
 * Shows dataArr as a table: fixed column titles over a RowListView that scrolls beneath them. The
 * list's callbacks read dataArr during a reload, so a change to it shows only after reloadData().
 * A tile's action number comes up from the cell, gets its row number here and goes on to
 * didSelectItem.
 */
#include "historyui/SubtitleExportView.h"

#include <QLabel>
#include <QPointer>

#include "historyui/RowListView.h"
#include "historyui/SubtitleExportCell.h"

namespace {
QLabel *columnTitle(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(14);
    f.setWeight(QFont::Black);
    label->setFont(f);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}
} // namespace

SubtitleExportView::SubtitleExportView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_codeTitleView(columnTitle(QStringLiteral("编号"), this))
    , m_nameTitleView(columnTitle(QStringLiteral("名称"), this))
    , m_optionTitleView(columnTitle(QStringLiteral("操作"), this))
    , m_table(new RowListView(this)) {
    m_table->showNoteWhenEmpty();
    m_table->numberOfRows = [this] { return int(dataArr.size()); };
    m_table->cellForRow = [this](int row, QWidget *reusable) -> QWidget * {
        auto *cell = qobject_cast<SubtitleExportCell *>(reusable);
        if (!cell)
            cell = new SubtitleExportCell;
        cell->setModel(dataArr.at(row));
        QPointer<SubtitleExportView> self = this;
        // The row is captured as a number and stays right because RowListView offers a cell again
        // only for the index it already has. It names a position in dataArr, so the owner should
        // reload after changing the list.
        cell->didSelectItem = [self, row](int action) {
            if (self && self->didSelectItem)
                self->didSelectItem(row, action);
        };
        return cell;
    };
}

void SubtitleExportView::resizeEvent(QResizeEvent *event) {
    ClickSwallowingView::resizeEvent(event);
    m_codeTitleView->setGeometry(10, 0, 170, 25);
    m_nameTitleView->setGeometry(180, 0, 250, 25);
    // This title is measured from the right edge, as the tiles in the rows are; the other two keep
    // a fixed distance from the left.
    m_optionTitleView->setGeometry(width() - 175, 0, 175, 25);
    m_table->setGeometry(0, 25, width(), height() - 25);
}

void SubtitleExportView::reloadData() {
    m_table->reloadData();
}
