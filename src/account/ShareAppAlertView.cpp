/*
 * Builds a card of fixed size and leaves its name, avatar, code and address to the presenter.
 * Clicks on sharedView and on the close picture both end in didTap1, which detaches the card,
 * while the button copies urlString. layoutPanel works from the top down and places most elements
 * from the one before, so the order of its statements matters. A presenter that changes the title
 * has to call layoutNow afterwards.
 */
#include "account/ShareAppAlertView.h"

#include "core/AppTheme.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/PasteboardCopy.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

ShareAppAlertView::ShareAppAlertView(QWidget *parent)
    : OverlayView(QSize(300, 450), {QColor(0, 0, 0, 51), 10, Qt::transparent, 0}, parent)
    , m_closeImg(new ImageView(QStringLiteral("share_colse"), bgView()))
    , m_logoImg(new ImageView(QStringLiteral("logo"), bgView()))
    , m_appnameLab(ViewStyle::makeLabel(bgView(), QStringLiteral("Velqo"), 12, Qt::black))
    , m_tip1Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("你的随身翻译伴侣"), 9, QColor(0, 0, 0, 128)))
    , m_codeImg(new ImageView(QStringLiteral("code"), bgView()))
    , m_tip2Lab(ViewStyle::makeLabel(bgView(), QStringLiteral("分享二维码"), 12, QColor(0, 0, 0, 230)))
    , m_headerImg(new ImageView(QStringLiteral("userDufel"), bgView()))
    , m_titleLab(ViewStyle::makeLabel(bgView(), QString(), 16, rgbColor(15, 227, 189)))
    , m_tipLab(ViewStyle::makeLabel(bgView(), QStringLiteral("想邀请你一起加入"), 12, rgbColor(15, 227, 189)))
    , m_sureBtn(new CustomButton(bgView())) {
    // The card is its background picture.
    auto *card = new ImageView(QStringLiteral("share_app_bg"), bgView());
    // Made after its siblings, the picture would cover them; lowering it puts it behind. Its place
    // never changes, so layoutPanel does not need to know it.
    card->lower();
    card->setGeometry(0, 0, 300, 450);
    ViewLayer *avatar = ViewLayer::of(m_headerImg);
    // Half of the avatar's side of 40 in layoutPanel, which makes it round. The button's radius
    // relates to its height of 40 in the same way, so change these together.
    avatar->setCornerRadius(20);
    m_sureBtn->iconImg()->hide();
    m_sureBtn->titleLab()->setText(QStringLiteral("一键复制下载链接友"));
    m_sureBtn->titleLab()->setFont(ViewStyle::font(14));
    ViewStyle::setTextColor(m_sureBtn->titleLab(), Qt::white);
    ViewLayer *button = ViewLayer::of(m_sureBtn);
    button->setBackgroundColor(rgbColor(15, 226, 189));
    button->setCornerRadius(20);

    ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
    ClickRecognizer::attach(bgView(), this, [this] { bgTap(); });
    ClickRecognizer::attach(m_closeImg, this, [this] { didTap1(); });
    ClickRecognizer::attach(m_sureBtn, this, [this] { shareTap(); });
    // The title is still empty at this point, so this layout is only a first one.
    layoutNow();
}

void ShareAppAlertView::didTap1() {
    detach();
}

void ShareAppAlertView::shareTap() {
    PasteboardCopy::copyValue(this, urlString);
}

QRect ShareAppAlertView::panelGeometry() const {
    // Centred, 20 above the middle.
    QRect r(QPoint(), panelSize());
    r.moveCenter(rect().center() - QPoint(0, 20));
    return r;
}

void ShareAppAlertView::layoutPanel() {
    const int w = panelSize().width();
    m_closeImg->setGeometry(w - 10 - 20, 10, 20, 20);
    m_logoImg->setGeometry(w / 2 - 40 - 15, 60, 30, 30);
    // The logo spans 95 to 125 on the 300 wide card, and the texts start at 130. The 1 is needed
    // because QRect's right is the last column inside.
    const int textX = m_logoImg->geometry().right() + 1 + 5;
    m_appnameLab->setGeometry(QRect(QPoint(textX, 62), m_appnameLab->sizeHint()));
    m_tip1Lab->setGeometry(QRect(QPoint(textX, m_appnameLab->geometry().bottom() + 1 + 2), m_tip1Lab->sizeHint()));
    m_codeImg->setGeometry((w - kCodeSide) / 2, m_logoImg->geometry().bottom() + 1 + 10, kCodeSide, kCodeSide);
    const QSize tip2 = m_tip2Lab->sizeHint();
    m_tip2Lab->setGeometry((w - tip2.width()) / 2, m_codeImg->geometry().bottom() + 1 + 5, tip2.width(),
                           tip2.height());
    // The rest of the card moves with the height of the tip above. The code spans 100 to 220 and
    // the tip starts at 225; if the tip is 15 high, this row starts at 280 and the button spans
    // 360 to 400 of the card's 450.
    const int rowTop = m_tip2Lab->geometry().bottom() + 1 + 40;
    m_headerImg->setGeometry(30, rowTop, 40, 40);
    const QSize title = m_titleLab->sizeHint();
    // The right edge stays at 280, and a longer name grows to the left, towards the avatar that
    // ends at 70.
    m_titleLab->setGeometry(w - 20 - title.width(), rowTop, title.width(), title.height());
    const QSize tip = m_tipLab->sizeHint();
    m_tipLab->setGeometry(w - 20 - tip.width(), m_titleLab->geometry().bottom() + 1 + 5, tip.width(), tip.height());
    m_sureBtn->setGeometry((w - 200) / 2, m_headerImg->geometry().bottom() + 1 + 40, 200, 40);
}
