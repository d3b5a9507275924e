/*
 * Presents the merged history in an overlay and acts on its rows. reloadHistories() loads the
 * sessions into the table's dataArr, and row numbers from clicks refer to that array until the
 * next reload. Deletion is done here, through HistorySessions, while details and exports are
 * forwarded to the detail flow, which works on the same table. Closing detaches the overlay and
 * leaves the loaded list in place.
 */
#include "historyui/HistoryView.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "history/GRDBDataManager.h"
#include "history/HistorySessions.h"
#include "historyui/ImageButton.h"
#include "historyui/SessionDetailFlow.h"
#include "historyui/SubtitleExportView.h"
#include "platform/log/LogPrint.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewStyle.h"

// The detail flow gets a function for the parent, not a pointer, so it finds the parent the
// overlay has at the time of asking.
HistoryView::HistoryView(QWidget *parent)
    // White under the band: the band fades to white, so where it ends no edge crosses the list.
    : OverlayView(QSize(600, 500), {QColor::fromRgbF(0, 0, 0, 0.2f), 0, Qt::white}, parent)
    , m_tip1Lab(new QLabel(QStringLiteral("历史记录"), bgView()))
    , m_bgImg(new QLabel(bgView()))
    , m_closeImg(ImageButton::make(QStringLiteral("close"), QSize(20, 20), bgView()))
    , m_contentView(new SubtitleExportView(bgView()))
    , m_detailFlow(
          new SessionDetailFlow(this, m_contentView, kTextExported, [this] { return parentWidget(); })) {
    m_bgImg->setPixmap(QIcon(QStringLiteral(":/images/tip_bg.svg")).pixmap(QSize(600, 385)));
    // The picture was created after the title and would cover it without this.
    m_bgImg->lower();
    m_tip1Lab->setFont(ViewStyle::font(15));
    ViewStyle::setTextColor(m_tip1Lab, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    m_tip1Lab->setAlignment(Qt::AlignCenter);

    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });
    connect(m_closeImg, &QPushButton::clicked, this, &HistoryView::didTap1);
    m_contentView->didSelectItem = [this](int row, int action) { handleRowAction(row, action); };
    reloadHistories();
}

// Places the children by hand: the picture keeps its fixed size, and the table takes the space
// under the title.
void HistoryView::layoutPanel() {
    const QRect p = bgView()->rect();
    m_bgImg->setGeometry(0, 0, 600, 385);
    // The icon is 20 wide and ends 10 pixels from the right edge: x is 570 in a panel 600 wide.
    m_closeImg->move(p.width() - 10 - 20, 20);
    // Must come before the table is placed, whose top depends on the label's real height.
    m_tip1Lab->adjustSize();
    m_tip1Lab->move(20, 20);
    // QRect's bottom() is y + height - 1, hence the 1. A label 20 high at y 20 has bottom 39, so
    // the table starts at 60 and is 420 high in a panel of 500.
    const int top = m_tip1Lab->geometry().bottom() + 1 + 20;
    m_contentView->setGeometry(20, top, p.width() - 30, p.height() - 20 - top);
}

void HistoryView::didTap1() {
    detach();
}

void HistoryView::reloadHistories() {
    m_contentView->dataArr = HistorySessions::loadAll(GRDBDataManager::shared());
    m_contentView->reloadData();
}

void HistoryView::handleRowAction(int row, int action) {
    // 0 means delete; any other number opens the detail dialog.
    if (action == 0)
        deleteHistory(row);
    else
        m_detailFlow->showDetail(row);
}

void HistoryView::deleteHistory(int row) {
    if (row < 0 || row >= m_contentView->dataArr.size())
        return;
    // A copy is needed, because reloadHistories() replaces dataArr before the log line below reads
    // the file name.
    const VQHistoryListModel entry = m_contentView->dataArr.at(row);
    const HistorySessions::Deleted result = HistorySessions::remove(GRDBDataManager::shared(), entry);
    // Done whatever the result, so the table matches the stores when the tip appears.
    reloadHistories();
    switch (result) {
    // The user gets the same message whichever store held the session.
    case HistorySessions::Deleted::FromSavedList:
    case HistorySessions::Deleted::FromDatabase:
        TipAlertView::shared().showTip(this, kDeleted, QStringLiteral("确定"));
        break;
    // Kept apart from Failed: here no matching session was found, which a table older than the
    // stores can cause.
    case HistorySessions::Deleted::NotFound:
        logPrint(QStringLiteral("删除历史记录：未找到 ") + entry.fileName);
        TipAlertView::shared().showTip(this, kNothingDeleted, QStringLiteral("确定"));
        break;
    case HistorySessions::Deleted::Failed:
        TipAlertView::shared().showTip(this, kDeleteFailed, QStringLiteral("确定"));
        break;
    }
}

void HistoryView::showExportChooser(int row) {
    // This and the two exports below add nothing of their own; the detail flow checks and carries
    // out the request.
    m_detailFlow->showExportChooser(row);
}

void HistoryView::exportText(const VQHistoryListModel &session) {
    m_detailFlow->exportText(session);
}

void HistoryView::exportRecording(const VQHistoryListModel &session) {
    m_detailFlow->exportRecording(session);
}
