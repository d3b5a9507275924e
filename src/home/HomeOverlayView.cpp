/*
 * Builds the common frame of the home overlays: a dimming backdrop over the whole view and a
 * fixed-size panel centred on it. Subclasses create their children inside the panel with the add
 * helpers and position them in layoutPanel with the place helpers. That method runs after each
 * placing of the panel and again when the panel receives a layout request.
 */
#include "home/HomeOverlayView.h"
#include "core/AppTheme.h"

#include <QEvent>

#include "uikit/ClickRecognizer.h"
#include "uikit/EdgePin.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

HomeOverlayView::HomeOverlayView(const QSize &panelSize, const QColor &panelColor, bool backdropDismisses,
                                 QWidget *parent)
    : ClickSwallowingView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_panelSize(panelSize) {
    ViewLayer *backdrop = ViewLayer::of(m_sharedView);
    // Alpha 51 of 255 makes the black 20 percent opaque.
    backdrop->setBackgroundColor(QColor(0, 0, 0, 51));
    backdrop->setCornerRadius(10);
    if (backdropDismisses)
        ClickRecognizer::attach(m_sharedView, this, [this] { didTap1(); });

    ViewLayer *panel = ViewLayer::of(m_bgView);
    panel->setBackgroundColor(panelColor);
    panel->setCornerRadius(10);
    m_bgView->resize(panelSize);
    // Qt posts a child's layout request to its parent, here the panel and not this view, so a
    // filter is needed to notice a label whose text has changed.
    m_bgView->installEventFilter(this);
}

void HomeOverlayView::didTap1() {
    EdgePin::removeFromSuperview(this);
}

ImageView *HomeOverlayView::addImage(const QString &name) {
    return new ImageView(name, m_bgView);
}

ImageView *HomeOverlayView::addCloseImage() {
    ImageView *close = addImage(QStringLiteral("close"));
    ClickRecognizer::attach(close, this, [this] { didTap1(); });
    return close;
}

QLabel *HomeOverlayView::addTitle(const QString &text) {
    return ViewStyle::makeLabel(m_bgView, text, 15, color333333());
}

QLabel *HomeOverlayView::addMessage(const QString &text, int pixelSize, const QColor &color,
                                    QFont::Weight weight) {
    QLabel *label = ViewStyle::makeLabel(m_bgView, text, pixelSize, color);
    label->setFont(ViewStyle::font(pixelSize, weight));
    return label;
}

CustomButton *HomeOverlayView::addButton(const QString &title, const QColor &background,
                                         const QColor &titleColor) {
    auto *button = new CustomButton(m_bgView);
    ViewLayer *layer = ViewLayer::of(button);
    layer->setCornerRadius(20);
    layer->setBackgroundColor(background);
    button->titleLab()->setText(title);
    button->titleLab()->setFont(ViewStyle::font(15));
    ViewStyle::setTextColor(button->titleLab(), titleColor);
    button->iconImg()->hide();
    return button;
}

// Gives the panel a click action of its own, didTap, apart from the didTap1 that closes the
// overlay.
void HomeOverlayView::absorbPanelClicks() {
    ClickRecognizer::attach(m_bgView, this, [this] { didTap(); });
}

void HomeOverlayView::placeTitle(QWidget *title) const {
    title->setGeometry(QRect(QPoint(20, 20), title->sizeHint()));
}

// Halves are cut to whole pixels: a 268 wide button in a 397 wide panel starts at x 64.
void HomeOverlayView::placeCentred(QWidget *w, int y, const QSize &size) const {
    w->setGeometry((m_panelSize.width() - size.width()) / 2, y, size.width(), size.height());
}

void HomeOverlayView::placeMessage(QLabel *label, int y, int maxWidth, bool fixedWidth) const {
    // Measures the widest line in a practically unbounded rectangle, where flags 0 still honour
    // line breaks. The 2 extra pixels keep rounding from wrapping text that just fits.
    const int natural =
        label->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), 0, label->text()).width() + 2;
    const int w = fixedWidth ? maxWidth : std::min(maxWidth, natural);
    const int h = label->heightForWidth(w);
    // One line of the font is the least height, even if heightForWidth returns -1.
    placeCentred(label, y, QSize(w, std::max(h, label->fontMetrics().height())));
}

bool HomeOverlayView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_bgView && event->type() == QEvent::LayoutRequest)
        layoutPanel();
    return ClickSwallowingView::eventFilter(watched, event);
}

void HomeOverlayView::layoutSubviews() {
    m_sharedView->setGeometry(rect());
    m_bgView->setGeometry((width() - m_panelSize.width()) / 2, (height() - m_panelSize.height()) / 2,
                          m_panelSize.width(), m_panelSize.height());
    layoutPanel();
}
