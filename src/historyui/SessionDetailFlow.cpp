/*
 * Leads from a table row to the detail dialog, from there to the export chooser, and then to
 * SessionExporter. The steps are joined by callbacks that carry the row number, not the session,
 * so the session is looked up in the table's dataArr when it is needed. The container is asked for
 * again at each step, which follows a page that has changed its parent.
 */
#include "historyui/SessionDetailFlow.h"

#include <QPointer>

#include "historyui/PageExportHooks.h"
#include "history/RecordingTool.h"
#include "historyui/SubtitleDetailAlertShareView.h"
#include "historyui/SubtitleDetailAlertView.h"
#include "historyui/SubtitleExportView.h"

SessionDetailFlow::SessionDetailFlow(QWidget *page, SubtitleExportView *table, QString textExported,
                                     std::function<QWidget *()> container)
    : QObject(page)
    , m_page(page)
    , m_table(table)
    , m_textExported(std::move(textExported))
    , m_container(std::move(container)) {}

void SessionDetailFlow::showDetail(int row) {
    QWidget *container = m_container();
    if (row < 0 || row >= m_table->dataArr.size() || !container)
        return;
    // The dialog is attached to the container, not to this object, so its callback may come after
    // this object is gone; the guarded pointer then makes it do nothing.
    QPointer<SessionDetailFlow> self = this;
    m_detail = SubtitleDetailAlertView::present(container, m_table->dataArr.at(row), [self, row] {
        if (self)
            self->showExportChooser(row);
    });
}

void SessionDetailFlow::showExportChooser(int row) {
    QWidget *container = m_container();
    if (!container)
        return;
    QPointer<SessionDetailFlow> self = this;
    // m_detail turns null by itself once the dialog is deleted. The chooser then gets no anchor
    // and places itself by the overlay's size.
    QWidget *detailPanel = m_detail ? m_detail->bgView() : nullptr;
    SubtitleDetailAlertShareView::present(container, detailPanel, [self, row](int choice) {
        // The session the table shows at that row when the choice is made.
        if (!self || row < 0 || row >= self->m_table->dataArr.size())
            return;
        // A copy, so the export keeps its session even if dataArr is refilled meanwhile.
        const VQHistoryListModel entry = self->m_table->dataArr.at(row);
        if (choice == 1)
            self->exportText(entry);
        else if (choice == 2)
            self->exportRecording(entry);
    });
}

void SessionDetailFlow::exportText(const VQHistoryListModel &session) {
    SessionExporter::exportText(session, PageExportHooks::make(m_page), m_textExported);
}

void SessionDetailFlow::exportRecording(const VQHistoryListModel &session) {
    SessionExporter::exportRecording(session, PageExportHooks::make(m_page), RecordingTool::shared());
}
