/*
 * Shows the stored sessions in a table and lets the user delete, open or export one. The table's
 * dataArr is the working list: reloadHistories() refills it from both stores, and the row numbers
 * passed between the methods are positions in it. A row action either deletes and reloads, or
 * opens the detail view, whose callback leads to the export chooser and from there to a text or
 * recording export. Since the list can change between those steps, a row number is checked against
 * it before each use.
 */
#include "history/HistoryView.h"

#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "core/LogPrint.h"
#include "history/GRDBDataManager.h"
#include "history/HistorySessions.h"
#include "history/PageExportHooks.h"
#include "history/RecordingTool.h"
#include "history/SubtitleDetailAlertShareView.h"
#include "history/SubtitleDetailAlertView.h"
#include "history/SubtitleExportView.h"
#include "uikit/TipAlertView.h"

HistoryView::HistoryView(QWidget *parent)
    : HistoryOverlay(0.2, QColor::fromRgbF(0.976f, 0.976f, 0.976f), parent)
    , m_tip1Lab(new QLabel(QStringLiteral("历史记录"), panel()))
    , m_bgImg(new QLabel(panel()))
    , m_closeImg(imageButton(QStringLiteral("close"), QSize(20, 20), panel()))
    , m_contentView(new SubtitleExportView(panel())) {
    m_bgImg->setPixmap(QIcon(QStringLiteral(":/images/tip_bg.svg")).pixmap(QSize(600, 385)));
    // The picture was created after the title label and would otherwise be stacked above it.
    m_bgImg->lower();
    QFont f = m_tip1Lab->font();
    f.setPixelSize(15);
    m_tip1Lab->setFont(f);
    QPalette p = m_tip1Lab->palette();
    // WindowText is the palette role a QLabel draws its text with.
    p.setColor(QPalette::WindowText, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    m_tip1Lab->setPalette(p);
    m_tip1Lab->setAlignment(Qt::AlignCenter);

    connect(m_closeImg, &QPushButton::clicked, this, &HistoryView::didTap1);
    // Must be set for row clicks to reach this view; action 0 deletes, other values open the
    // details.
    m_contentView->didSelectItem = [this](int row, int action) { handleRowAction(row, action); };
    reloadHistories();
}

QRect HistoryView::panelGeometry() const {
    const QSize size(600, 500);
    // Centres the fixed size: an overlay of 1000 by 700 puts the panel at (200, 100). In one
    // narrower than 600 the x turns negative and the panel overhangs both sides equally.
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void HistoryView::resizeEvent(QResizeEvent *event) {
    // Must come first: it gives the panel its geometry, which the layout below reads.
    HistoryOverlay::resizeEvent(event);
    const QRect p = panel()->rect();
    m_bgImg->setGeometry(0, 0, 600, 385);
    // With a panel width of 600 the 20 pixel button starts at 570, leaving 10 at the right.
    m_closeImg->move(p.width() - 10 - 20, 20);
    m_tip1Lab->adjustSize();
    m_tip1Lab->move(20, 20);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the edge. A label
    // 18 high at y 20 has bottom 37, and the table starts at 58 and is 422 high, ending 20 above
    // the panel's lower edge.
    const int top = m_tip1Lab->geometry().bottom() + 1 + 20;
    m_contentView->setGeometry(20, top, p.width() - 30, p.height() - 20 - top);
}

// Null while the overlay has no parent; showDetail() and showExportChooser() then do nothing.
QWidget *HistoryView::container() const {
    return parentWidget();
}

void HistoryView::didTap1() {
    detach();
}

void HistoryView::reloadHistories() {
    m_contentView->dataArr = HistorySessions::loadAll(GRDBDataManager::shared());
    m_contentView->reloadData();
}

void HistoryView::handleRowAction(int row, int action) {
    if (action == 0)
        deleteHistory(row);
    else
        showDetail(row);
}

void HistoryView::deleteHistory(int row) {
    if (row < 0 || row >= m_contentView->dataArr.size())
        return;
    // A copy, because reloadHistories() replaces dataArr while the entry is still needed for the
    // log.
    const VQHistoryListModel entry = m_contentView->dataArr.at(row);
    const HistorySessions::Deleted result = HistorySessions::remove(GRDBDataManager::shared(), entry);
    // Done whatever the result, so the table matches the stores before the tip appears.
    reloadHistories();
    switch (result) {
    case HistorySessions::Deleted::FromSavedList:
    case HistorySessions::Deleted::FromDatabase:
        TipAlertView::shared().showTip(this, kDeleted, QStringLiteral("确定"));
        break;
    case HistorySessions::Deleted::NotFound:
        logPrint(QStringLiteral("删除历史记录：未找到 ") + entry.fileName);
        TipAlertView::shared().showTip(this, kNothingDeleted, QStringLiteral("确定"));
        break;
    case HistorySessions::Deleted::Failed:
        TipAlertView::shared().showTip(this, kDeleteFailed, QStringLiteral("确定"));
        break;
    }
}

void HistoryView::showDetail(int row) {
    if (row < 0 || row >= m_contentView->dataArr.size() || !container())
        return;
    // Becomes null if this view is destroyed first, so a late callback does nothing.
    QPointer<HistoryView> self = this;
    SubtitleDetailAlertView::present(container(), m_contentView->dataArr.at(row), [self, row] {
        if (self)
            self->showExportChooser(row);
    });
}

void HistoryView::showExportChooser(int row) {
    if (!container())
        return;
    QPointer<HistoryView> self = this;
    SubtitleDetailAlertShareView::present(container(), [self, row](int choice) {
        // The session the table shows at that row when the choice is made.
        if (!self || row < 0 || row >= self->m_contentView->dataArr.size())
            return;
        const VQHistoryListModel entry = self->m_contentView->dataArr.at(row);
        // 1 exports the text and 2 the recording; other choices are ignored.
        if (choice == 1)
            self->exportText(entry);
        else if (choice == 2)
            self->exportRecording(entry);
    });
}

void HistoryView::exportText(const VQHistoryListModel &session) {
    SessionExporter::exportText(session, PageExportHooks::make(this), kTextExported);
}

void HistoryView::exportRecording(const VQHistoryListModel &session) {
    // Unlike the text export, this also needs the tool that knows where recordings are kept.
    SessionExporter::exportRecording(session, PageExportHooks::make(this), RecordingTool::shared());
}
