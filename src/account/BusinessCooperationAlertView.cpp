/*
 * Shows an overlay card of fixed size with a title and four contact rows built by one factory.
 * Clicks on the overlay's shared view or the close picture end in didTap1, which detaches the
 * overlay, while clicks on the card and its background picture go to bgTap. The rows must exist
 * before the constructor's closing layoutNow, because layoutPanel places them through their member
 * pointers.
 */
#include "account/BusinessCooperationAlertView.h"

#include "account/BusinessCooperationItemView.h"
#include "core/AppTheme.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/PasteboardCopy.h"
#include "uikit/ViewStyle.h"

BusinessCooperationAlertView::BusinessCooperationAlertView(QWidget *parent)
    : OverlayView(QSize(397, 397), {QColor(0, 0, 0, 51), 10, Qt::white}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("商务合作"), 15, color333333()))
    , m_weixinView(makeItemView(QStringLiteral("hz_wx"), QStringLiteral("合作微信")))
    , m_qqView(makeItemView(QStringLiteral("hz_qq"), QStringLiteral("合作QQ")))
    , m_phoneView(makeItemView(QStringLiteral("hz_dh"), QStringLiteral("合作电话")))
    , m_urlView(makeItemView(QStringLiteral("hz_wz"), QStringLiteral("网站地址"))) {
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });
    ClickRecognizer::attach(m_bgImg, this, [this] { bgTap(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    layoutNow();
}

BusinessCooperationItemView *BusinessCooperationAlertView::makeItemView(const QString &icon, const QString &title) {
    BusinessCooperationItemView *row = BusinessCooperationItemView::make(icon, title, bgView());
    // Only the copy picture copies; it copies what the row shows.
    ClickRecognizer::attach(row->copyeImg(), this,
                            [this, row] { PasteboardCopy::copyValue(this, row->tip1Lab()->text()); });
    return row;
}

void BusinessCooperationAlertView::didTap1() {
    detach();
}

void BusinessCooperationAlertView::layoutPanel() {
    const QSize card = panelSize();
    m_bgImg->setGeometry(0, 0, 397, 255);
    m_closeImg->setGeometry(card.width() - 10 - 20, 20, 20, 20);
    m_tip1Lab->setGeometry(QRect(QPoint(20, 20), m_tip1Lab->sizeHint()));
    // QRect::bottom() is top + height - 1, so the 1 gives the first free pixel below.
    int top = m_tip1Lab->geometry().bottom() + 1;
    for (QWidget *row : {static_cast<QWidget *>(m_weixinView), static_cast<QWidget *>(m_qqView),
                         static_cast<QWidget *>(m_phoneView), static_cast<QWidget *>(m_urlView)}) {
        // Rows advance by 80 pixels: with a title 20 high they start at 60, 140, 220 and 300, and
        // the last ends at 360 of 397.
        row->setGeometry((card.width() - 350) / 2, top + 20, 350, 60);
        top = row->geometry().bottom() + 1;
    }
}
