/*
 * Builds the contact card from pictures and labels placed inside the overlay's panel. The
 * constructor creates the children, attaches their clicks, starts loading the QR picture and
 * finally asks for a layout. layoutPanel uses fixed offsets chosen for the 397 by 300 card, and
 * reads all five children, so they must exist before it runs.
 */
#include "uikit/ContactCustomerAlertView.h"
#include "core/AppTheme.h"

#include "platform/config/AppConfig.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewStyle.h"
#include "uikit/WebImageLoader.h"

ContactCustomerAlertView::ContactCustomerAlertView(QWidget *parent)
    : OverlayView(QSize(397, 300), {QColor(0, 0, 0, 51), 10, Qt::white}, parent)
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), bgView()))
    , m_closeImg(new ImageView(QStringLiteral("close"), bgView()))
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("联系客服"), 15, color333333()))
    // The card's own picture until (unless) the configured one arrives.
    , m_iconImg(new ImageView(QStringLiteral("kefu"), bgView()))
    , m_tipLab(ViewStyle::makeLabel(bgView(), QStringLiteral("微信扫码联系Velqo客服"), 15, color666666(),
                                    Qt::AlignCenter, false)) {
    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });
    ClickRecognizer::attach(m_bgImg, this, [this] { bgTap(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });

    // Fetched once per card, always from the network.
    WebImageLoader::shared().load(m_iconImg, QUrl(AppConfig::serviceQrUrl()), WebImageLoader::refreshCached);
    layoutNow();
}

void ContactCustomerAlertView::didTap1() {
    detach();
}

void ContactCustomerAlertView::layoutPanel() {
    const QSize card = panelSize();
    m_bgImg->setGeometry(0, 0, 397, 255);
    // Leaves a gap of 10 on the right: 397 - 10 - 20 puts the left edge at 367.
    m_closeImg->setGeometry(card.width() - 10 - 20, 20, 20, 20);
    // Sized from the hint, so changed text needs another layout to fit.
    m_tip1Lab->setGeometry(QRect(QPoint(20, 20), m_tip1Lab->sizeHint()));
    // Centred with integer division: (397 - 200) / 2 gives 98.
    m_iconImg->setGeometry((card.width() - 200) / 2, 40, 200, 200);
    const QSize hint = m_tipLab->sizeHint();
    // Placed after the picture because it reads the picture's geometry. QRect::bottom() is the
    // last row inside, 239 here, so adding 1 gives the true edge at 240, and the gap of 10 puts
    // the hint at 250.
    m_tipLab->setGeometry((card.width() - hint.width()) / 2, m_iconImg->geometry().bottom() + 1 + 10,
                          hint.width(), hint.height());
}
