#pragma once

#include "uikit/ImageView.h"
#include "uikit/LayoutView.h"

// One item of the feedback form's picture strip: a picture with a delete badge, or the add cell.
class FeekImgCell : public LayoutView {
    Q_OBJECT
public:
    explicit FeekImgCell(QWidget *parent = nullptr);

    ImageView *iconImg() const { return m_iconImg; }
    ImageView *delImg() const { return m_delImg; }
    // The add cell shows the plus picture and no badge.
    void showAdd();
    void showPicture(const QImage &picture);

protected:
    void layoutSubviews() override;

private:
    ImageView *m_iconImg;
    ImageView *m_delImg;
};
