/*
 * Builds the live subtitle control bar and places its parts by hand in one row, from left to
 * right. Clicks on the icons and the start button are turned into numbers and passed to the
 * didSelectItem callback, so the bar itself starts nothing; only the icon numbered 9 also changes
 * state here. layoutParts is the single place that sets positions, and it runs at construction, on
 * a resize and when a child asks for a new layout. Widths that depend on text are reserved for the
 * longest text, so the row does not shift as texts change.
 */
#include "live/TranslateOptionView.h"

#include <QEvent>
#include <QFontMetrics>
#include <QVariant>

#include <algorithm>

#include "core/AppTheme.h"
#include "live/LiveLanguageRules.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/TextBaseline.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

namespace {
// The name of the dynamic property in which makeIcon stores an icon's number and from which tagOf
// reads it.
const char *const kTag = "tag";
// The type pop-up: its picture at 12 (15 wide), its text after it, the arrow (20 wide) 5 from
// the right edge.
constexpr int kTypeImageLeft = 12;
constexpr int kTypeImageSide = 15;
// 12 + 15 + 5 = 32: the text begins 5 after the picture's right edge.
constexpr int kTypeTextLeft = kTypeImageLeft + kTypeImageSide + 5;
constexpr int kTypeArrowWidth = 20;
constexpr int kTypeArrowRight = 5;

QWidget *roundedWhite(QWidget *parent) {
    auto *view = new QWidget(parent);
    ViewLayer *layer = ViewLayer::of(view);
    layer->setBackgroundColor(Qt::white);
    // Half the height of 40 that layoutParts gives these views, so their ends are full half
    // circles.
    layer->setCornerRadius(20);
    return view;
}

QLabel *barLabel(QWidget *parent, const QString &text) {
    QLabel *label = ViewStyle::makeLabel(parent, text, 14, Qt::white, Qt::AlignCenter, false);
    ViewLayer::of(label);
    return label;
}

// The view must be a child of the container, as the position is in the container's coordinates.
// Odd remainders round down: 26 in 291 starts at 132.
void centreIn(QWidget *view, const QWidget *container, int w, int h) {
    view->setGeometry((container->width() - w) / 2, (container->height() - h) / 2, w, h);
}
} // namespace

TranslateOptionView::TranslateOptionView(QWidget *parent)
    : ClickSwallowingView(parent) {
    // The order of creation is the stacking order: later views lie above earlier ones.
    m_bgView = roundedWhite(this);
    m_bgV1iew = roundedWhite(this);
    m_headerImg = makeIcon(QStringLiteral("translate_user"), 0, this);
    ViewLayer::of(m_headerImg)->setCornerRadius(10);
    m_timeLab = barLabel(this, QStringLiteral("0s"));
    m_timeLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A child of m_bgView, like the swap icon and the target's box, so the language group moves as
    // one and its inner positions count from its own left edge.
    m_bgV2iew = roundedWhite(m_bgView);
    m_changeImg = makeIcon(QStringLiteral("translate_change"), 2, m_bgView);
    m_bgV3iew = roundedWhite(m_bgView);
    m_sourceBtn = makePopup(m_bgV2iew);
    // Made after its pop-up, so it is drawn on top of it; this stands in for the combo box's own
    // arrow, which makePopup removes.
    m_down1Img = new ImageView(QStringLiteral("down"), m_bgV2iew);
    m_targetBtn = makePopup(m_bgV3iew);
    m_down2Img = new ImageView(QStringLiteral("down"), m_bgV3iew);
    // The type's picture sits left of its text: the text starts after it.
    m_typeBtn = makePopup(m_bgV1iew, kTypeTextLeft);
    m_typeBtn->addItems(LiveLanguageRules::typeTitles());
    m_typeBtn->setCurrentIndex(0);
    m_typeImg = new ImageView(QStringLiteral("gaoijing"), m_bgV1iew);
    m_downImg = new ImageView(QStringLiteral("down"), m_bgV1iew);
    for (ImageView *arrow : {m_down1Img, m_down2Img, m_typeImg, m_downImg}) {
        ViewLayer::of(arrow)->setBackgroundColor(Qt::white);
        // The small pictures over a pop-up leave its clicks to the pop-up.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    m_startBtn = new CustomButton(this);
    // Start sends 5 through the same callback as the icons, so this number must stay different
    // from theirs: 0, 2, 8, 9 and 10.
    m_startBtn->tagIndex = 5;
    m_startBtn->titleLab()->setText(QStringLiteral("开始"));
    m_startBtn->titleLab()->setFont(systemFont(14));
    ViewStyle::setTextColor(m_startBtn->titleLab(), Qt::black);
    m_startBtn->iconImg()->hide();
    ViewLayer *startLayer = ViewLayer::of(m_startBtn);
    startLayer->setBackgroundColor(Qt::white);
    startLayer->setCornerRadius(20);
    ClickRecognizer::attach(m_startBtn, this, [this] { didTap1(); });

    m_settingImg = makeIcon(QStringLiteral("translate_setting"), 8, this);
    m_topImg = makeIcon(QStringLiteral("translate_up"), 9, this);
    m_equipmentLab = barLabel(this, kSystemSound);
    m_equipmentLab->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_shareImg = makeIcon(QStringLiteral("translate_fx"), 10, this);
    layoutParts();
}

// The number is kept twice: the click handler captures its own copy, and the property serves
// tagOf. Changing the property later would not change what a click sends.
ImageView *TranslateOptionView::makeIcon(const QString &imageName, int tag, QWidget *parent) {
    auto *icon = new ImageView(imageName, parent);
    icon->setProperty(kTag, tag);
    ClickRecognizer::attach(icon, this, [this, tag] { didTap(tag); });
    return icon;
}

QComboBox *TranslateOptionView::makePopup(QWidget *parent, int textLeft) {
    auto *popup = new QComboBox(parent);
    popup->setFont(systemFont(14));
    popup->setFocusPolicy(Qt::NoFocus);
    ViewLayer::of(popup)->setCornerRadius(20);
    // The drop-down part gets no width and no picture, which leaves the whole box to the text and
    // to the separate arrow laid over it. textLeft becomes the left padding, for example 32 for
    // the type pop-up.
    popup->setStyleSheet(QStringLiteral("QComboBox { border: none; border-radius: 20px; background: white;"
                                        " color: black; padding-left: %1px; padding-right: 0px; }"
                                        "QComboBox::drop-down { width: 0px; border: none; }"
                                        "QComboBox::down-arrow { image: none; }")
                             .arg(textLeft));
    return popup;
}

// The validity check matters because 0 is a real number here, the user icon's; a null view or one
// without the property gives -1 instead.
int TranslateOptionView::tagOf(const QWidget *view) {
    const QVariant tag = view ? view->property(kTag) : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

void TranslateOptionView::didTap(int index) {
    // The state flips before the callback, which therefore receives the new value, and the picture
    // follows it. There is no return, so a click on 9 reaches didSelectItem as well.
    if (index == 9) {
        isTop = !isTop;
        if (didSelectItem1)
            didSelectItem1(isTop);
        m_topImg->setImageName(isTop ? QStringLiteral("translate_up") : QStringLiteral("translate_up1"));
    }
    if (didSelectItem)
        didSelectItem(index);
}

void TranslateOptionView::didTap1() {
    if (didSelectItem)
        didSelectItem(m_startBtn->tagIndex);
}

void TranslateOptionView::resizeEvent(QResizeEvent *event) {
    ClickSwallowingView::resizeEvent(event);
    layoutParts();
}

bool TranslateOptionView::event(QEvent *event) {
    // A label's new text (the clock, the audio source) asks for a new layout.
    if (event->type() == QEvent::LayoutRequest)
        layoutParts();
    // The base class still gets the event after the layout, so its own handling is not cut off.
    return ClickSwallowingView::event(event);
}

void TranslateOptionView::layoutParts() {
    const int h = height();
    // Centres the view vertically and returns its right edge without a gap; callers add the gap to
    // x before placing the next part.
    auto rowAt = [h](QWidget *view, int x, int w, int vh) {
        view->setGeometry(x, (h - vh) / 2, w, vh);
        return x + w;
    };
    // The audio source and the clock: apart, on one baseline.
    // The clock keeps the width of its widest text ("00:00:00"), so the parts after it stay in
    // place when "0s" turns into the running time.
    const int labelHeight = std::max(m_equipmentLab->sizeHint().height(), m_timeLab->sizeHint().height());
    // The wider of the two wins, so a text longer than the reserved one is not cut; the 2 extra
    // leaves a little room beyond the measured width.
    const int clockWidth = std::max(m_timeLab->sizeHint().width(),
                                    m_timeLab->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00")) + 2);
    // The source likewise keeps the width of its longer name, so switching between system sound
    // and microphone moves nothing after it.
    const QFontMetrics sourceMetrics(m_equipmentLab->font());
    int sourceWidth = m_equipmentLab->sizeHint().width();
    for (const QString &name : {kSystemSound, kMicrophoneSound})
        sourceWidth = std::max(sourceWidth, sourceMetrics.horizontalAdvance(name) + 2);
    int x = rowAt(m_equipmentLab, 10, sourceWidth, labelHeight);
    x = rowAt(m_timeLab, x + 6, clockWidth, labelHeight);
    // Must come after both labels are placed, since rowAt would overwrite the aligned position.
    TextBaseline::align(m_timeLab, m_equipmentLab);

    // 291 holds two boxes of 120 and a gap of 51 between them, from 120 to 171. The swap icon, 26
    // wide, covers 132 to 158 and so touches neither box.
    x = rowAt(m_bgView, x + 10, 291, 40);
    m_bgV2iew->setGeometry(0, 0, 120, 40);
    m_sourceBtn->setGeometry(0, 0, 120, 40);
    m_down1Img->setGeometry(120 - 5 - 15, (40 - 15) / 2, 15, 15);
    centreIn(m_changeImg, m_bgView, 26, 18);
    m_bgV3iew->setGeometry(291 - 120, 0, 120, 40);
    m_targetBtn->setGeometry(0, 0, 120, 40);
    m_down2Img->setGeometry(120 - 5 - 15, (40 - 15) / 2, 15, 15);

    // Wide enough for the longest type's text between the picture and the arrow.
    const QFontMetrics typeMetrics(m_typeBtn->font());
    int typeText = 0;
    for (int i = 0; i < m_typeBtn->count(); ++i)
        typeText = std::max(typeText, typeMetrics.horizontalAdvance(m_typeBtn->itemText(i)));
    // A text of 60 needs 32 + 60 + 4 + 20 + 5 = 121, so the minimum of 132 applies; one of 90
    // needs 151 and widens the box. The start button and icons after it move right accordingly.
    const int typeWidth = std::max(132, kTypeTextLeft + typeText + 4 + kTypeArrowWidth + kTypeArrowRight);
    x = rowAt(m_bgV1iew, x + 10, typeWidth, 40);
    m_typeBtn->setGeometry(0, 0, typeWidth, 40);
    m_typeImg->setGeometry(kTypeImageLeft, (40 - kTypeImageSide) / 2, kTypeImageSide, kTypeImageSide);
    // Measured from the right edge, so the arrow follows the width: at 132 it starts at 107.
    m_downImg->setGeometry(typeWidth - kTypeArrowRight - kTypeArrowWidth, (40 - 15) / 2, kTypeArrowWidth, 15);

    x = rowAt(m_startBtn, x + 10, 64, 40);
    // This list sets the order on screen, which is neither the order of creation nor that of the
    // numbers. Each icon takes 36: a gap of 10 and its own 26.
    for (ImageView *icon : {m_shareImg, m_headerImg, m_settingImg, m_topImg})
        x = rowAt(icon, x + 10, 26, 26);
}
