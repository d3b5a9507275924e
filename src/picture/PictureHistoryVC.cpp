/*
 * Lists the stored picture records and acts on clicks in their rows. showEvent() reads the store
 * into dataArr and reloadData() turns that into rows, whose callbacks reach handleCellAction()
 * with an index into the same dataArr. The list and the rows therefore have to change together.
 */
#include "picture/PictureHistoryVC.h"

#include "core/PictureHistoryList.h"
#include "picture/PictureDetailVC.h"
#include "picture/PictureHistoryRows.h"
#include "picture/PictureWindow.h"
#include "uikit/ViewLayer.h"

PictureHistoryVC::PictureHistoryVC(QWidget *parent)
    : BaseViewController(parent)
    , m_scrollView(new PictureHistoryRows(this))
    , m_vc(new PictureDetailVC) {
    ViewLayer::of(this)->setBackgroundColor(QColor(240, 240, 240));
    // Made in the body because m_detailWindow is declared before m_vc and needs it to exist.
    m_detailWindow = PictureWindow::make(m_vc);
}

PictureHistoryVC::~PictureHistoryVC() {
    // The QPointer is null if the window is already gone, and the delete then does nothing.
    delete m_detailWindow;
}

void PictureHistoryVC::showEvent(QShowEvent *event) {
    BaseViewController::showEvent(event);
    reloadRecords();
}

void PictureHistoryVC::resizeEvent(QResizeEvent *event) {
    BaseViewController::resizeEvent(event);
    m_scrollView->setGeometry(0, 10, width(), height() - 20);
}

void PictureHistoryVC::reloadRecords() {
    dataArr = PictureHistoryList::read();
    reloadData();
}

QList<PictureTanslateHistroyCell *> PictureHistoryVC::cells() const {
    return m_scrollView->cells();
}

void PictureHistoryVC::reloadData() {
    QPointer<PictureHistoryVC> self(this);
    m_scrollView->reload(dataArr, [self](int code, int row, const PictureHistoryModel &) {
        if (self)
            self->handleCellAction(code, row);
    });
}

void PictureHistoryVC::handleCellAction(int code, int row) {
    if (row < 0 || row >= dataArr.size())
        return;
    if (code == 0) {
        m_vc->model = dataArr.at(row);
        m_vc->showModel();
        PictureWindow::show(m_detailWindow);
        return;
    }
    // Any code other than 0 deletes. The rows are rebuilt so that their indices match the
    // shortened list.
    dataArr.removeAt(row);
    reloadData();
    PictureHistoryList::write(dataArr);
}
