#pragma once

#include <QList>
#include <QPointer>

#include "core/PictureHistoryModel.h"
#include "uikit/BaseViewController.h"

class PictureDetailVC;
class PictureTanslateHistroyCell;
class PictureHistoryRows;

// The picture history in a window: one row per stored record, oldest first, each opened in
// this window's own detail window or deleted at once. The rows are read again every time the
// window comes on screen.
class PictureHistoryVC : public BaseViewController {
    Q_OBJECT
public:
    explicit PictureHistoryVC(QWidget *parent = nullptr);
    ~PictureHistoryVC() override;

    QList<PictureHistoryModel> dataArr;
    void reloadRecords();
    void handleCellAction(int code, int row);
    QList<PictureTanslateHistroyCell *> cells() const;
    PictureDetailVC *vc() const { return m_vc; }
    QWidget *detailWindow() const { return m_detailWindow; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reloadData();

    PictureHistoryRows *m_scrollView;
    QPointer<QWidget> m_detailWindow;
    PictureDetailVC *m_vc;
};
