/*
 * Keeps one image view with rounded corners and a transparent background sized to the whole cell,
 * under a pointing-hand cursor.
 */
#include "home/HomeBannerCell.h"

#include "uikit/ViewLayer.h"

HomeBannerCell::HomeBannerCell(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bannerImg(new ImageView(this)) {
    ViewLayer *layer = ViewLayer::of(m_bannerImg);
    layer->setBackgroundColor(Qt::transparent);
    layer->setCornerRadius(5);
    setCursor(Qt::PointingHandCursor);
}

void HomeBannerCell::layoutSubviews() {
    m_bannerImg->setGeometry(rect());
}
