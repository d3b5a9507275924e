#pragma once

#include <QLabel>

#include <functional>
#include <optional>

#include "core/PictureHistoryModel.h"
#include "uikit/ClickSwallowingView.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"

// One row of the picture history lists: the record's title, its translated picture (at most
// 80 × 60, read off the UI thread: it shows once read) and "查看" / "删除", which report 0 / 1
// to didSelectItem.
class PictureTanslateHistroyCell : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit PictureTanslateHistroyCell(QWidget *parent = nullptr);

    std::optional<PictureHistoryModel> model() const { return m_model; }
    void setModel(const PictureHistoryModel &model);
    std::function<void(int code)> didSelectItem;

    QLabel *titleLab() const { return m_titleLab; }
    ImageView *iconView() const { return m_iconView; }
    CustomButton *lookLab() const { return m_lookLab; }
    CustomButton *delLab() const { return m_delLab; }

    void didTap() {
        if (didSelectItem)
            didSelectItem(0);
    }
    void didTap1() {
        if (didSelectItem)
            didSelectItem(1);
    }

    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void showPicture(const QImage &thumb);

    std::optional<PictureHistoryModel> m_model;
    QSize m_pictureSize;
    // Counts pictures asked for: only the latest one's reading is shown.
    int m_pictureLoad = 0;
    QLabel *m_titleLab;
    ImageView *m_iconView;
    CustomButton *m_lookLab;
    CustomButton *m_delLab;
};
