/*
 * Runs the export page: it fills the table from the saved sessions, deletes a session on request
 * and leaves dialogs and exports to SessionDetailFlow. A tile click arrives from the table as row
 * and action in handleRowAction(). The table is not edited in place: showing the page or deleting
 * a session ends in reloadSessions(), which reads the store again and refills dataArr.
 */
#include "historyui/SubtitleExportVC.h"

#include <QPointer>

#include "historyui/HistoryView.h"
#include "history/SavedSessionList.h"
#include "historyui/SessionDetailFlow.h"
#include "historyui/SubtitleExportView.h"
#include "platform/log/LogPrint.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewLayer.h"

// m_contentView must stay declared before m_detailFlow, which receives the pointer in its
// constructor. The container is a function because the page's parent can be set or changed later.
SubtitleExportVC::SubtitleExportVC(QWidget *parent)
    : QWidget(parent)
    , m_contentView(new SubtitleExportView(this))
    , m_detailFlow(new SessionDetailFlow(this, m_contentView, kTextExported,
                                         [this] { return parentWidget() ? parentWidget() : this; })) {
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
    // Reading at each show picks up sessions saved while the page was hidden.
    reloadSessions();
}

void SubtitleExportVC::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Leaves 40 free above and 20 to the right and below: a page of 600 × 500 gives a table of 580
    // × 440.
    m_contentView->setGeometry(0, 40, width() - 20, height() - 40 - 20);
}

void SubtitleExportVC::reloadSessions() {
    m_contentView->dataArr = SavedSessionList::sortedByTimeText(SavedSessionList::read());
    m_contentView->reloadData();
}

void SubtitleExportVC::handleRowAction(int row, int action) {
    // Export (1) opens the dialog just as look (2) does; the export is then chosen from the share
    // icon there.
    if (action == 0)
        deleteSession(row);
    else
        m_detailFlow->showDetail(row);
}

void SubtitleExportVC::deleteSession(int row) {
    if (row < 0 || row >= m_contentView->dataArr.size())
        return;
    // The row names the session it shows, not a position in a list that may have changed.
    const VQHistoryListModel shown = m_contentView->dataArr.at(row);
    // The store is read again and searched by fileName and timeStr. If the table shows a session
    // at row 1 and a newer one has since pushed it to index 2, the search still finds the right
    // one.
    QList<VQHistoryListModel> sorted = SavedSessionList::sortedByTimeText(SavedSessionList::read());
    const int index = SavedSessionList::indexOf(sorted, shown.fileName, shown.timeStr);
    if (index < 0) {
        logPrint(QStringLiteral("删除字幕记录：未找到 ") + shown.fileName);
        // The session is no longer in the store, so the table is out of date and is refilled
        // before the tip.
        reloadSessions();
        TipAlertView::shared().showTip(this, HistoryView::kNothingDeleted, QStringLiteral("确定"));
        return;
    }
    sorted.removeAt(index);
    // Written before the reload, which reads the store and would otherwise bring the deleted row
    // back.
    SavedSessionList::write(sorted);
    reloadSessions();
    TipAlertView::shared().showTip(this, HistoryView::kDeleted, QStringLiteral("确定"));
}

void SubtitleExportVC::showExportChooser(int row) {
    m_detailFlow->showExportChooser(row);
}

void SubtitleExportVC::exportText(const VQHistoryListModel &session) {
    m_detailFlow->exportText(session);
}

void SubtitleExportVC::exportRecording(const VQHistoryListModel &session) {
    m_detailFlow->exportRecording(session);
}
