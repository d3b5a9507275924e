/*
 * Builds a backdrop and a panel as sibling children, the panel created second and so lying on top.
 * Resizing the overlay, changing the panel size and layout requests from the panel all end in
 * layoutPanel(), where a subclass places its parts.
 */
#include "uikit/OverlayView.h"

#include <QEvent>

#include <algorithm>

#include "uikit/EdgePin.h"
#include "uikit/UnplacedView.h"
#include "uikit/ViewLayer.h"

OverlayView::OverlayView(const QSize &panelSize, const Look &look, QWidget *parent)
    : ClickSwallowingView(parent)
    , m_sharedView(new QWidget(this))
    , m_bgView(new QWidget(this))
    , m_panelSize(panelSize) {
    ViewLayer *backdrop = ViewLayer::of(m_sharedView);
    backdrop->setBackgroundColor(look.backdrop);
    backdrop->setCornerRadius(look.backdropRadius);

    ViewLayer *panel = ViewLayer::of(m_bgView);
    panel->setBackgroundColor(look.panel);
    panel->setCornerRadius(look.panelRadius);
    m_bgView->resize(panelSize);
    m_bgView->installEventFilter(this);
    // Taken off a window later, the overlay still goes with the view that made it.
    UnplacedView::ownedBy(this, parent);
}

void OverlayView::attach(QWidget *host) {
    if (host)
        EdgePin::addAndPin(this, host);
}

void OverlayView::detach() {
    EdgePin::removeFromSuperview(this);
}

void OverlayView::setPanelSize(const QSize &size) {
    // This also ends the recursion when layoutPanel() itself calls setPanelSize() with a size it
    // has already set.
    if (size == m_panelSize)
        return;
    m_panelSize = size;
    layoutSubviews();
}

QSize OverlayView::panelSize() const {
    constexpr int kMargin = 10;
    // A panel designed 400 wide gets 340 in an overlay 360 wide; its height stays as designed.
    // Before the overlay has a width, the designed size is returned.
    const int room = width() - 2 * kMargin;
    if (width() <= 0 || room >= m_panelSize.width())
        return m_panelSize;
    return QSize(std::max(room, 0), m_panelSize.height());
}

QRect OverlayView::panelGeometry() const {
    const QSize size = panelSize();
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void OverlayView::layoutSubviews() {
    m_sharedView->setGeometry(rect());
    // The panel is sized first, so layoutPanel() can work from its new geometry.
    m_bgView->setGeometry(panelGeometry());
    layoutPanel();
}

bool OverlayView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_bgView && event->type() == QEvent::LayoutRequest)
        layoutPanel();
    return ClickSwallowingView::eventFilter(watched, event);
}
