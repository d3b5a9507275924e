/*
 * Supplies the parts and placements from which the home overlays are put together. The add
 * functions create children of the panel with a common look but no position; subclasses call them
 * while constructing and use the place functions at layout, in panel coordinates. The backdrop,
 * when asked for, and the close image both lead to didTap1(), which detaches the overlay.
 */
#include "uikit/HomeOverlayView.h"
#include "core/AppTheme.h"

#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

HomeOverlayView::HomeOverlayView(const QSize &panelSize, const QColor &panelColor, bool backdropDismisses,
                                 QWidget *parent)
    : OverlayView(panelSize, {QColor(0, 0, 0, 51), 10, panelColor}, parent) {
    if (backdropDismisses)
        ClickRecognizer::attach(sharedView(), this, [this] { didTap1(); });
}

void HomeOverlayView::didTap1() {
    detach();
}

ImageView *HomeOverlayView::addImage(const QString &name) {
    return new ImageView(name, bgView());
}

ImageView *HomeOverlayView::addCloseImage() {
    ImageView *close = addImage(QStringLiteral("close"));
    ClickRecognizer::attach(close, this, [this] { didTap1(); });
    return close;
}

QLabel *HomeOverlayView::addTitle(const QString &text) {
    return ViewStyle::makeLabel(bgView(), text, 15, color333333());
}

QLabel *HomeOverlayView::addMessage(const QString &text, int pixelSize, const QColor &color,
                                    QFont::Weight weight) {
    QLabel *label = ViewStyle::makeLabel(bgView(), text, pixelSize, color);
    label->setFont(ViewStyle::font(pixelSize, weight));
    return label;
}

CustomButton *HomeOverlayView::addButton(const QString &title, const QColor &background,
                                         const QColor &titleColor) {
    auto *button = new CustomButton(bgView());
    ViewLayer *layer = ViewLayer::of(button);
    // Half of the 40-pixel height that the tip overlays give their buttons, which makes the ends
    // fully round.
    layer->setCornerRadius(20);
    layer->setBackgroundColor(background);
    button->titleLab()->setText(title);
    button->titleLab()->setFont(ViewStyle::font(15));
    ViewStyle::setTextColor(button->titleLab(), titleColor);
    button->iconImg()->hide();
    return button;
}

// Gives the panel a recogniser of its own with an empty handler, beside the one on the backdrop
// that dismisses.
void HomeOverlayView::absorbPanelClicks() {
    ClickRecognizer::attach(bgView(), this, [this] { didTap(); });
}

void HomeOverlayView::placeTitle(QWidget *title) const {
    title->setGeometry(QRect(QPoint(20, 20), title->sizeHint()));
}

void HomeOverlayView::placeCentred(QWidget *w, int y, const QSize &size) const {
    w->setGeometry((panelSize().width() - size.width()) / 2, y, size.width(), size.height());
}

void HomeOverlayView::placeMessage(QLabel *label, int y, int maxWidth, bool fixedWidth) const {
    // Measured in a huge rectangle without wrapping, this is the width of the longest line; the 2
    // spare pixels keep rounding from causing a wrap.
    const int natural =
        label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label->text()).width() + 2;
    // With maxWidth 272, a text measured at 150 gets 150 and one measured at 400 wraps at 272;
    // fixedWidth gives 272 in both cases.
    const int w = fixedWidth ? maxWidth : std::min(maxWidth, natural);
    const int h = label->heightForWidth(w);
    // heightForWidth() can return -1, so the label gets at least the height of one line.
    placeCentred(label, y, QSize(w, std::max(h, label->fontMetrics().height())));
}
