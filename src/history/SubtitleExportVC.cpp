/*
 * Lists the saved sessions in a table and turns clicks on its rows into a deletion, a detail
 * dialog or an export. reloadSessions() carries the stored list, sorted, into the table's dataArr,
 * and the row numbers that come back from clicks index that array, so the handlers check them
 * first. Viewing runs by callback from showDetail() to showExportChooser() and from there to
 * exportText() or exportRecording(). The callbacks hold a guarded pointer to the page and do
 * nothing once it is gone.
 */
#include "history/SubtitleExportVC.h"

#include <QPointer>

#include "core/LogPrint.h"
#include "history/HistoryView.h"
#include "history/PageExportHooks.h"
#include "history/RecordingTool.h"
#include "history/SavedSessionList.h"
#include "history/SubtitleDetailAlertShareView.h"
#include "history/SubtitleDetailAlertView.h"
#include "history/SubtitleExportView.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewLayer.h"

SubtitleExportVC::SubtitleExportVC(QWidget *parent)
    : QWidget(parent)
    , m_contentView(new SubtitleExportView(this)) {
    resize(600, 500);
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    QPointer<SubtitleExportVC> self = this;
    m_contentView->didSelectItem = [self](int row, int action) {
        if (self)
            self->handleRowAction(row, action);
    };
}

void SubtitleExportVC::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Reading on show picks up sessions stored while the page was hidden.
    reloadSessions();
}

void SubtitleExportVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Keeps 40 pixels free above and 20 at the right and below: a page of 600 x 500 gives a table
    // of 580 x 440.
    m_contentView->setGeometry(0, 40, width() - 20, height() - 40 - 20);
}

QWidget *SubtitleExportVC::container() {
    // Dialogs go over the parent when there is one, so they are not confined to this page's area.
    return parentWidget() ? parentWidget() : this;
}

void SubtitleExportVC::reloadSessions() {
    m_contentView->dataArr = SavedSessionList::sortedByTimeText(SavedSessionList::read());
    m_contentView->reloadData();
}

void SubtitleExportVC::handleRowAction(int row, int action) {
    if (action == 0)
        deleteSession(row);
    else
        showDetail(row);
}

void SubtitleExportVC::deleteSession(int row) {
    if (row < 0 || row >= m_contentView->dataArr.size())
        return;
    // The row names the session it shows, not a position in a list that may have changed.
    const VQHistoryListModel shown = m_contentView->dataArr.at(row);
    // Starts from the stored list, not from dataArr: writing dataArr back would drop sessions
    // saved since the table was filled.
    QList<VQHistoryListModel> sorted = SavedSessionList::sortedByTimeText(SavedSessionList::read());
    const int index = SavedSessionList::indexOf(sorted, shown.fileName, shown.timeStr);
    if (index < 0) {
        logPrint(QStringLiteral("删除字幕记录：未找到 ") + shown.fileName);
        // Refreshes before the tip, so the table no longer offers a row that storage does not
        // have.
        reloadSessions();
        TipAlertView::shared().showTip(this, HistoryView::kNothingDeleted, QStringLiteral("确定"));
        return;
    }
    // Takes out the one entry found; another entry with the same name and time would stay.
    sorted.removeAt(index);
    // The list goes back in the sorted order, so a deletion can also reorder what is stored.
    SavedSessionList::write(sorted);
    reloadSessions();
    TipAlertView::shared().showTip(this, HistoryView::kDeleted, QStringLiteral("确定"));
}

void SubtitleExportVC::showDetail(int row) {
    if (row < 0 || row >= m_contentView->dataArr.size() || !container())
        return;
    QPointer<SubtitleExportVC> self = this;
    // The dialog gets the session itself, but the export callback keeps just the row number, which
    // is looked up again when a choice is made.
    SubtitleDetailAlertView::present(container(), m_contentView->dataArr.at(row), [self, row] {
        if (self)
            self->showExportChooser(row);
    });
}

void SubtitleExportVC::showExportChooser(int row) {
    if (!container())
        return;
    QPointer<SubtitleExportVC> self = this;
    SubtitleDetailAlertShareView::present(container(), [self, row](int choice) {
        // The session the table shows at that row when the choice is made.
        if (!self || row < 0 || row >= self->m_contentView->dataArr.size())
            return;
        // Copied out, so the entry does not depend on dataArr, which a reload replaces.
        const VQHistoryListModel entry = self->m_contentView->dataArr.at(row);
        if (choice == 1)
            self->exportText(entry);
        else if (choice == 2)
            self->exportRecording(entry);
    });
}

void SubtitleExportVC::exportText(const VQHistoryListModel &session) {
    SessionExporter::exportText(session, PageExportHooks::make(this), kTextExported);
}

void SubtitleExportVC::exportRecording(const VQHistoryListModel &session) {
    SessionExporter::exportRecording(session, PageExportHooks::make(this), RecordingTool::shared());
}
