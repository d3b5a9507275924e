/*
 * Lays a white card with a picture loaded from the network over a dimmed area that fills the whole
 * view. Clicks on the dim area or the close picture end in didTap1, which removes the view from
 * its container, while the card and its background picture send theirs to bgTap. The picture load
 * starts in the constructor, and the card is laid out without waiting for it, since the picture's
 * frame has a fixed size.
 */
#include "account/ContactCustomerAlertView.h"
#include "core/AppTheme.h"

#include "core/AppConfig.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"
#include "uikit/WebImageLoader.h"

// Qt stacks later siblings on top, and members are created in declaration order. The dim area
// therefore has to come before the card, and the background picture before the card's other parts,
// or they would be covered.
ContactCustomerAlertView::ContactCustomerAlertView(QWidget *parent)
    : ClickSwallowingView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_bgImg(new ImageView(QStringLiteral("tip_bg"), m_bgView))
    , m_closeImg(new ImageView(QStringLiteral("close"), m_bgView))
    , m_tip1Lab(ViewStyle::makeLabel(m_bgView, QStringLiteral("联系客服"), 15, color333333()))
    , m_iconImg(new ImageView(m_bgView))
    , m_tipLab(ViewStyle::makeLabel(m_bgView, QStringLiteral("微信扫码联系Velqo客服"), 15, color666666(),
                                    Qt::AlignCenter, false)) {
    ViewLayer *dim = ViewLayer::of(m_sharedView);
    dim->setBackgroundColor(QColor(0, 0, 0, 51));
    dim->setCornerRadius(10);
    ClickRecognizer::attach(m_sharedView, this, [this] { didTap1(); });

    ViewLayer *card = ViewLayer::of(m_bgView);
    card->setBackgroundColor(Qt::white);
    card->setCornerRadius(10);
    ClickRecognizer::attach(m_bgView, this, [this] { bgTap(); });
    ClickRecognizer::attach(m_bgImg, this, [this] { bgTap(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });

    // Fetched once per card, always from the network.
    WebImageLoader::shared().load(m_iconImg, QUrl(AppConfig::serviceQrUrl()), WebImageLoader::refreshCached);
    layoutSubviews();
}

void ContactCustomerAlertView::didTap1() {
    EdgePin::removeFromSuperview(this);
}

void ContactCustomerAlertView::layoutSubviews() {
    m_sharedView->setGeometry(rect());
    const QSize card(397, 300);
    // Centres the card in whatever size the view has: in 900 by 600 it sits at 251, 150.
    m_bgView->setGeometry((width() - card.width()) / 2, (height() - card.height()) / 2, card.width(),
                          card.height());
    m_bgImg->setGeometry(0, 0, 397, 255);
    m_closeImg->setGeometry(card.width() - 10 - 20, 20, 20, 20);
    m_tip1Lab->setGeometry(QRect(QPoint(20, 20), m_tip1Lab->sizeHint()));
    m_iconImg->setGeometry((card.width() - 200) / 2, 40, 200, 200);
    const QSize hint = m_tipLab->sizeHint();
    // The picture spans 40 to 240, so the hint starts at 250 of the card's 300 and is centred by
    // its own text width.
    m_tipLab->setGeometry((card.width() - hint.width()) / 2, m_iconImg->geometry().bottom() + 1 + 10,
                          hint.width(), hint.height());
}
