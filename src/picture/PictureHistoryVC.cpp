#include "picture/PictureHistoryVC.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "core/PictureHistoryList.h"
#include "picture/PictureDetailVC.h"
#include "picture/PictureTanslateHistroyCell.h"
#include "picture/PictureWindow.h"
#include "uikit/ViewLayer.h"

PictureHistoryVC::PictureHistoryVC(QWidget *parent)
    : BaseViewController(parent)
    , m_scrollView(new QScrollArea(this))
    , m_rows(new QWidget)
    , m_vc(new PictureDetailVC) {
    ViewLayer::of(this)->setBackgroundColor(QColor(240, 240, 240));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *layout = new QVBoxLayout(m_rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    m_scrollView->setWidget(m_rows);
    m_detailWindow = PictureWindow::make(m_vc);
}

PictureHistoryVC::~PictureHistoryVC() {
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
    return m_rows->findChildren<PictureTanslateHistroyCell *>(Qt::FindDirectChildrenOnly);
}

void PictureHistoryVC::reloadData() {
    auto *layout = static_cast<QVBoxLayout *>(m_rows->layout());
    QList<PictureTanslateHistroyCell *> existing = cells();
    while (existing.size() > dataArr.size())
        delete existing.takeLast();
    for (int row = 0; row < dataArr.size(); ++row) {
        PictureTanslateHistroyCell *cell = row < existing.size() ? existing.at(row) : nullptr;
        if (!cell) {
            cell = new PictureTanslateHistroyCell(m_rows);
            layout->insertWidget(layout->count() - 1, cell);
            cell->show();
        }
        cell->setModel(dataArr.at(row));
        QPointer<PictureHistoryVC> self(this);
        cell->didSelectItem = [self, row](int code) {
            if (self)
                self->handleCellAction(code, row);
        };
    }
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
    dataArr.removeAt(row);
    reloadData();
    PictureHistoryList::write(dataArr);
}
