#pragma once

#include "uikit/ClickSwallowingView.h"
#include "uikit/ImageView.h"

// One banner of the home carousel: its picture, with rounded corners, filling the item.
class HomeBannerCell : public ClickSwallowingView {
    Q_OBJECT
public:
    explicit HomeBannerCell(QWidget *parent = nullptr);

    ImageView *bannerImg() const { return m_bannerImg; }

protected:
    void layoutSubviews() override;

private:
    ImageView *m_bannerImg;
};
