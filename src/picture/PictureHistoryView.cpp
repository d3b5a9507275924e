/*
 * Runs the history panel laid over another view. A caller hands the records to showRecords(),
 * which keeps them in dataArr and builds the rows; a row's click returns through
 * handleCellAction(), which either fills the detail overlay or removes the record, rebuilds the
 * rows and writes the list back. Nothing here reads the store, so dataArr is as current as the
 * last caller made it.
 */
#include "picture/PictureHistoryView.h"

#include "core/AppTheme.h"
#include "core/PictureHistoryList.h"
#include "picture/PictureHistoryRows.h"
#include "picture/PictureTranslateDetailView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TipAlertView.h"
#include "uikit/ViewStyle.h"

PictureHistoryView::PictureHistoryView(QWidget *parent)
    : OverlayView(QSize(600, 500), {QColor(0, 0, 0, 51), 10, Qt::white, 10}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("图片翻译历史记录"), 15, color333333()))
    , m_scrollView(new PictureHistoryRows(bgView())) {
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
}

void PictureHistoryView::showRecords(const QList<PictureHistoryModel> &records) {
    dataArr = records;
    reloadData();
}

QList<PictureTanslateHistroyCell *> PictureHistoryView::cells() const {
    return m_scrollView->cells();
}

void PictureHistoryView::reloadData() {
    QPointer<PictureHistoryView> self(this);
    m_scrollView->reload(dataArr, [self](int code, int row, const PictureHistoryModel &record) {
        if (self)
            self->handleCellAction(code, row, record);
    });
}

PictureTranslateDetailView *PictureHistoryView::pictureDetailView() {
    // Created on first use and then reused. The QPointer turns null if the view is destroyed
    // elsewhere, and the next call builds another.
    if (!m_pictureDetailView) {
        m_pictureDetailView = new PictureTranslateDetailView(this);
        m_pictureDetailView->hide();
    }
    return m_pictureDetailView;
}

void PictureHistoryView::didTap1() {
    detach();
}

void PictureHistoryView::handleCellAction(int code, int row, const PictureHistoryModel &record) {
    // Opening uses the record the row was configured with, not the index, so the range check below
    // guards deletion alone.
    if (code == 0) {
        PictureTranslateDetailView *detail = pictureDetailView();
        detail->attach(this);
        detail->showRecord(record);
        return;
    }
    if (row < 0 || row >= dataArr.size())
        return;
    dataArr.removeAt(row);
    reloadData();
    // The whole remaining list is passed on, not just the deleted record.
    PictureHistoryList::write(dataArr);
    TipAlertView::shared().showTip(this, QStringLiteral("删除成功"), QStringLiteral("确定"));
}

void PictureHistoryView::layoutPanel() {
    const int w = panelSize().width();
    m_bgImg->setGeometry(0, 0, w, 385);
    m_closeImg->setGeometry(w - 10 - 20, 20, 20, 20);
    m_tip1Lab->setGeometry(QRect(QPoint(20, 20), m_tip1Lab->sizeHint()));
    // bottom() is the last pixel inside the label, hence the + 1. With a label 20 high, bottom()
    // is 39, the rows start at 50 and, in a panel 500 high, are 445 high.
    const int top = m_tip1Lab->geometry().bottom() + 1 + 10;
    m_scrollView->setGeometry(0, top, w, panelSize().height() - 5 - top);
}
