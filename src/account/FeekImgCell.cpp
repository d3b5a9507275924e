/*
 * Keeps one picture filling the whole cell, with a 15 by 15 badge in its top right corner that
 * shows only while the cell holds a picture of its own.
 */
#include "account/FeekImgCell.h"

#include "uikit/ViewLayer.h"

FeekImgCell::FeekImgCell(QWidget *parent)
    : LayoutView(parent)
    , m_iconImg(new ImageView(QStringLiteral("feek_add"), this))
    , m_delImg(new ImageView(QStringLiteral("del_feek"), this)) {
    ViewLayer::of(this)->setCornerRadius(5);
    m_delImg->hide();
}

void FeekImgCell::showAdd() {
    m_iconImg->setImageName(QStringLiteral("feek_add"));
    m_delImg->hide();
}

void FeekImgCell::showPicture(const QImage &picture) {
    m_iconImg->setImage(picture);
    m_delImg->show();
    // The picture covers the badge's corner too, so the badge must be on top.
    m_delImg->raise();
}

void FeekImgCell::layoutSubviews() {
    m_iconImg->setGeometry(rect());
    m_delImg->setGeometry(width() - 15, 0, 15, 15);
}
