#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>

#include "core/PictureHistoryModel.h"
#include "uikit/ImageView.h"
#include "uikit/OverlayView.h"

class PictureHistoryRows;
class PictureTanslateHistroyCell;
class PictureTranslateDetailView;

// The user's picture translations over the home screen, oldest first: each row opens the
// record's detail view over the list or deletes the record from the list and the store.
class PictureHistoryView : public OverlayView {
    Q_OBJECT
public:
    explicit PictureHistoryView(QWidget *parent = nullptr);

    QList<PictureHistoryModel> dataArr;
    // Sets dataArr and rebuilds the rows.
    void showRecords(const QList<PictureHistoryModel> &records);
    void reloadData();

    QList<PictureTanslateHistroyCell *> cells() const;
    PictureTranslateDetailView *pictureDetailView();

    void didTap1();
    void handleCellAction(int code, int row, const PictureHistoryModel &record);

protected:
    void layoutPanel() override;

private:
    ImageView *m_bgImg;
    ImageView *m_closeImg;
    QLabel *m_tip1Lab;
    PictureHistoryRows *m_scrollView;
    QPointer<PictureTranslateDetailView> m_pictureDetailView;
};
