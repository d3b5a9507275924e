/*
 * Stacks a spinner, already turning once constructed, above a message that takes the remaining
 * height of a rounded, translucent panel.
 */
#include "uikit/MacProgressHUD.h"

#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

MacProgressHUD::MacProgressHUD(QWidget *parent)
    : LayoutView(parent)
    , m_indicator(new ProgressIndicator(this))
    , m_messageLabel(ViewStyle::makeLabel(this, QString(), 14, Qt::white, Qt::AlignCenter, false)) {
    ViewLayer *layer = ViewLayer::of(this);
    layer->setBackgroundColor(QColor(0, 0, 0, 153));
    layer->setCornerRadius(10);
    m_indicator->setColor(Qt::white);
    m_indicator->startAnimation();
}

void MacProgressHUD::layoutSubviews() {
    const QSize s = m_indicator->sizeHint();
    m_indicator->setGeometry((width() - s.width()) / 2, 12, s.width(), s.height());
    // bottom() is the spinner's last row, so + 1 steps past it; the max below keeps the label's
    // height from going negative in a short panel.
    const int top = m_indicator->geometry().bottom() + 1 + 8;
    m_messageLabel->setGeometry(0, top, width(), std::max(0, height() - 12 - top));
}
