/*
 * Builds the option bar, places its parts by fixed sizes and turns clicks into item codes. Icon
 * clicks go through didTap and the start button through didTapButton; both end in didSelectItem,
 * which may be unset. Construction creates the widgets without positions, and resizeEvent is the
 * one place that lays them out. The pin flag is the only state that changes here, and it flips in
 * didTap before anyone is told.
 */
#include "meeting/MeetingOptionView.h"

#include "core/AppTheme.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/CustomButton.h"
#include "uikit/ImageView.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
constexpr int kPopupWidth = 169;
constexpr int kPopupHeight = 30;

// The panel belongs to parent, and its white fill and rounding come from its ViewLayer rather than
// a style sheet.
QWidget *whitePanel(QWidget *parent, qreal radius) {
    auto *panel = new QWidget(parent);
    ViewLayer *layer = ViewLayer::of(panel);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(radius);
    return panel;
}
} // namespace

MeetingOptionView::MeetingOptionView(QWidget *parent)
    : QWidget(parent) {
    m_timeLab = ViewStyle::makeLabel(this, QStringLiteral("00:00:00s"), 14, Qt::white, Qt::AlignCenter, false);

    m_bgView = whitePanel(this, 20);
    const QColor grey = rgbColor(102, 102, 102);
    m_mineLanguageLab = ViewStyle::makeLabel(m_bgView, QStringLiteral("我方语言"), 12, grey, Qt::AlignCenter, false);
    m_otherLanguageLab = ViewStyle::makeLabel(m_bgView, QStringLiteral("对方语言"), 12, grey, Qt::AlignCenter, false);
    m_sourceBgView = whitePanel(m_bgView, 15);
    // The four makePopup calls also fill m_arrows, so their order here is the order that arrows()
    // promises: source, target, other source, other target.
    m_sourceBtn = makePopup(m_sourceBgView);
    m_changeImg = makeIcon(QStringLiteral("translate_change"), kSwapMine, m_bgView);
    m_targetBgView = whitePanel(m_bgView, 15);
    m_targetBtn = makePopup(m_targetBgView);
    m_otherSourceBgView = whitePanel(m_bgView, 15);
    m_otherSourceBtn = makePopup(m_otherSourceBgView);
    m_otherChangeImg = makeIcon(QStringLiteral("translate_change"), kSwapOther, m_bgView);
    m_otherTargetBgView = whitePanel(m_bgView, 15);
    m_otherTargetBtn = makePopup(m_otherTargetBgView);

    m_startBtn = new CustomButton(this);
    // didTapButton reads this tag back as the reported code, so the click handler below carries no
    // code of its own.
    m_startBtn->tagIndex = kStart;
    m_startBtn->titleLab()->setText(QStringLiteral("开始"));
    m_startBtn->titleLab()->setFont(systemFont(14));
    ViewStyle::setTextColor(m_startBtn->titleLab(), Qt::black);
    m_startBtn->iconImg()->hide();
    ViewLayer *startLayer = ViewLayer::of(m_startBtn);
    startLayer->setCornerRadius(20);
    startLayer->setBackgroundColor(Qt::white);
    ClickRecognizer::attach(m_startBtn, this, [this] { didTapButton(); });

    m_shareImg = makeIcon(QStringLiteral("translate_fx"), kShare, this);
    m_settingImg = makeIcon(QStringLiteral("translate_setting"), kSettings, this);
    m_topImg = makeIcon(QStringLiteral("translate_up1"), kPin, this);
    // The hint of 820 by 76 holds the whole row: the fixed widths and gaps in resizeEvent put the
    // right edge of the last icon at 802.
    resize(sizeHint());
}

// The code is captured by value, so each icon reports its own code through the shared didTap. The
// parent decides whose coordinates the icon is placed in: the swap icons sit in the language
// panel, the other three in the bar itself.
ImageView *MeetingOptionView::makeIcon(const QString &image, int code, QWidget *parent) {
    auto *icon = new ImageView(image, parent);
    icon->setCursor(Qt::PointingHandCursor);
    ClickRecognizer::attach(icon, this, [this, code] { didTap(code); });
    return icon;
}

// Puts a pop-up and its own arrow side by side as children of background. The style sheet removes
// the native arrow, and layoutPopup later finds both children by type, so a background must hold
// just one of each.
QComboBox *MeetingOptionView::makePopup(QWidget *background) {
    auto *popup = new QComboBox(background);
    popup->setFont(systemFont(13));
    popup->setFocusPolicy(Qt::NoFocus);
    ViewLayer::of(popup)->setCornerRadius(15);
    popup->setStyleSheet(QStringLiteral("QComboBox { border: none; border-radius: 15px; background: white;"
                                        " color: black; padding-left: 10px; padding-right: 20px; }"
                                        "QComboBox:disabled { color: #666666; }"
                                        "QComboBox::drop-down { width: 0px; border: none; }"
                                        "QComboBox::down-arrow { image: none; }"));
    // The arrow over the pop-up's right end leaves every click to the pop-up beneath.
    auto *arrow = new ImageView(QStringLiteral("down"), background);
    ViewLayer::of(arrow)->setBackgroundColor(Qt::white);
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrows.append(arrow);
    return popup;
}

// Searches direct children only, so widgets nested inside the combo box are not picked up. On a
// 169 by 30 background the arrow lands at x 151 and y 8, 5 short of the right edge; raise keeps it
// above the pop-up it overlaps.
void MeetingOptionView::layoutPopup(QWidget *background) {
    const auto popups = background->findChildren<QComboBox *>(Qt::FindDirectChildrenOnly);
    const auto images = background->findChildren<ImageView *>(Qt::FindDirectChildrenOnly);
    if (!popups.isEmpty())
        popups.first()->setGeometry(0, 0, background->width(), background->height());
    if (!images.isEmpty()) {
        ImageView *arrow = images.first();
        arrow->setGeometry(background->width() - 5 - 13, (background->height() - 13) / 2, 13, 13);
        arrow->raise();
    }
}

void MeetingOptionView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const int h = height();
    // Centres an item in the current height: in a bar 76 high, the 40 high start button gets top
    // 18 and a 26 high icon gets 25.
    const auto centreY = [h](int itemHeight) { return (h - itemHeight) / 2; };
    int x = 10;
    const int timeHeight = m_timeLab->sizeHint().height();
    m_timeLab->setGeometry(x, centreY(timeHeight), 120, timeHeight);
    x += 120 + 10;
    m_bgView->setGeometry(x, centreY(76), 480, 76);
    x += 480 + 10;
    m_startBtn->setGeometry(x, centreY(40), 64, 40);
    x += 64 + 10;
    for (ImageView *icon : {m_shareImg, m_settingImg, m_topImg}) {
        icon->setGeometry(x, centreY(26), 26, 26);
        x += 26 + 10;
    }

    // The language panel: two rows of source pop-up, swap icon and target pop-up.
    const int popupLeft = 10 + 58 + 6;
    // Inside the 480 wide panel the pop-ups start at 74, the swap icons at 253 and the targets at
    // 289, ending at 458. The rows start at 5 and 41, so the second ends at 71 of 76.
    const int swapLeft = popupLeft + kPopupWidth + 10;
    const int targetLeft = swapLeft + 26 + 10;
    const int firstTop = 5;
    const int secondTop = firstTop + kPopupHeight + 6;
    const int labelHeight = m_mineLanguageLab->sizeHint().height();
    m_sourceBgView->setGeometry(popupLeft, firstTop, kPopupWidth, kPopupHeight);
    m_mineLanguageLab->setGeometry(10, firstTop + (kPopupHeight - labelHeight) / 2, 58, labelHeight);
    m_changeImg->setGeometry(swapLeft, firstTop + (kPopupHeight - 18) / 2, 26, 18);
    m_targetBgView->setGeometry(targetLeft, firstTop, kPopupWidth, kPopupHeight);
    m_otherSourceBgView->setGeometry(popupLeft, secondTop, kPopupWidth, kPopupHeight);
    m_otherLanguageLab->setGeometry(10, secondTop + (kPopupHeight - labelHeight) / 2, 58, labelHeight);
    m_otherChangeImg->setGeometry(swapLeft, secondTop + (kPopupHeight - 18) / 2, 26, 18);
    m_otherTargetBgView->setGeometry(targetLeft, secondTop, kPopupWidth, kPopupHeight);
    // This runs last because layoutPopup reads the width and height the backgrounds were given
    // just above.
    for (QWidget *background : {m_sourceBgView, m_targetBgView, m_otherSourceBgView, m_otherTargetBgView})
        layoutPopup(background);
}

// A pin click is reported twice: didChangeTop gets the new flag first, then didSelectItem gets
// code 9 like any other icon. The flag and the image change before both calls, so a handler that
// asks isTop sees the new value.
void MeetingOptionView::didTap(int code) {
    if (code == kPin) {
        m_isTop = !m_isTop;
        m_topImg->setImageName(m_isTop ? QStringLiteral("translate_up") : QStringLiteral("translate_up1"));
        if (didChangeTop)
            didChangeTop(m_isTop);
    }
    if (didSelectItem)
        didSelectItem(code);
}

void MeetingOptionView::didTapButton() {
    if (didSelectItem)
        didSelectItem(m_startBtn->tagIndex);
}
