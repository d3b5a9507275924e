/*
 * Builds and lays out one tile: the background fills it, the icon and title run from the left, and
 * the help badge sits at the right.
 */
#include "uikit/HomeItemCell.h"

#include <QPointer>

#include "uikit/MouseTracker.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

HomeItemCell::HomeItemCell(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_bgImg(new ImageView(this))
    , m_iconImg(new ImageView(this))
    , m_titleLab(
          ViewStyle::makeLabel(this, QString(), 11, Qt::black, Qt::AlignLeft | Qt::AlignVCenter, false))
    , m_yiwenImg(new ImageView(QStringLiteral("yiwen2"), this)) {
    ViewLayer *layer = ViewLayer::of(this);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(5);
    m_yiwenImg->hide();
    setCursor(Qt::PointingHandCursor);
    QPointer<HomeItemCell> self(this);
    // didHoverHelp is looked up when the pointer event arrives, so the owner can set it after
    // construction.
    onHover(m_yiwenImg, {}, [self](bool entered) {
        if (self && self->didHoverHelp)
            self->didHoverHelp(self, entered);
    });
    layoutNow();
}

void HomeItemCell::setType(bool hasHelp) {
    m_type = hasHelp;
    m_yiwenImg->setVisible(hasHelp);
}

void HomeItemCell::layoutSubviews() {
    m_bgImg->setGeometry(rect());
    const int midY = height() / 2;
    m_iconImg->setGeometry(10, midY - 15, 30, 30);
    // QRect::right() is left + width - 1, hence the + 1: 39 + 1 + 5 puts the title at 45.
    const int titleX = m_iconImg->geometry().right() + 1 + 5;
    const int titleH = m_titleLab->sizeHint().height();
    // The last 40 pixels stay free for the badge, so a 240-pixel tile leaves 155 for the title.
    m_titleLab->setGeometry(titleX, midY - titleH / 2, std::max(0, width() - titleX - 40), titleH);
    m_yiwenImg->setGeometry(width() - 10 - 20, midY - 10, 20, 20);
}
