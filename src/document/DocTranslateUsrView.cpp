/*
 * Shows a tall tutorial picture inside a scroll area on an overlay card. The constructor builds
 * the content and wires the clicks that detach the view; layoutPanel() gives the scroll area
 * whatever height the title leaves.
 */
#include "document/DocTranslateUsrView.h"

#include "core/AppTheme.h"
#include "platform/log/LogPrint.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"

DocTranslateUsrView::DocTranslateUsrView(QWidget *parent)
    : OverlayView(QSize(600, 500), {QColor(0, 0, 0, 51), 10, Qt::white, 15}, parent)
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("使用教程"), 15, color333333()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_scrollView(new QScrollArea(bgView()))
    , m_useImg(new ImageView(QStringLiteral("wd_user"))) {
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [] { logPrint(QStringLiteral("111")); });
    // The scroll area keeps the widget at this size, and since it is taller than the card it
    // scrolls vertically.
    m_useImg->setFixedSize(600, 1000);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // Starts at the top of the picture.
    m_scrollView->setWidget(m_useImg);
}

void DocTranslateUsrView::didTap1() {
    detach();
}

void DocTranslateUsrView::layoutPanel() {
    const int w = panelSize().width();
    m_closeImg->setGeometry(w - 10 - 20, 10, 20, 20);
    m_tip1Lab->setGeometry(QRect(QPoint(20, 10), m_tip1Lab->sizeHint()));
    const int top = m_tip1Lab->geometry().bottom() + 1 + 20;
    // With a title 20 high, top is 50 and the height is 500 - 20 - 50 = 430, which leaves 20 free
    // below.
    m_scrollView->setGeometry(20, top, w - 40, panelSize().height() - 20 - top);
}
