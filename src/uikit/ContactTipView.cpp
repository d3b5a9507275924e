/*
 * Builds a 397 × 397 overlay whose picture starts with an empty name, and places its content by
 * hand: the picture below the title, the button measured up from the bottom.
 */
#include "uikit/ContactTipView.h"

#include "uikit/ClickRecognizer.h"

ContactTipView::ContactTipView(QWidget *parent)
    : HomePanelOverlayView(QSize(397, 397), QStringLiteral("tip_bg"), QStringLiteral("企业微信"),
                           {QStringLiteral("确定")}, parent)
    , m_iconImg(addImage(QString())) {
    ClickRecognizer::attach(sureBtn(), this, [this] { didTap1(); });
}

void ContactTipView::layoutContent() {
    placeCentred(m_iconImg, tip1Lab()->geometry().bottom() + 1 + 20, QSize(240, 240));
    placeCentred(sureBtn(), panelSize().height() - 30 - 40, QSize(200, 40));
}
