/*
 * Turns pointer events on a view into visual changes. hoverEffects() subscribes to the view's
 * mouse tracker, and each event runs the whole effect list through apply(). Backgrounds and corner
 * radii act on a separate child found by its object name, while transforms act on the view's own
 * layer.
 */
#include "uikit/HoverEffect.h"

#include <QPointer>
#include <QWidget>

#include "uikit/MouseTracker.h"
#include "uikit/ViewLayer.h"

QWidget *hoverLayer(const QWidget *view) {
    return view ? view->findChild<QWidget *>(QStringLiteral("HoverLayer"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

namespace {

QWidget *makeHoverLayer(QWidget *host) {
    auto *layer = new QWidget(host);
    layer->setObjectName(QStringLiteral("HoverLayer"));
    // Without this the layer would take the mouse events meant for the view and its children.
    layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    layer->setGeometry(host->rect());
    layer->raise();
    layer->show();
    return layer;
}

void apply(QWidget *host, const QList<HoverEffect> &effects, bool inside) {
    for (const HoverEffect &e : effects) {
        // Looked up for each effect, since an earlier one in the list may just have created it.
        QWidget *layer = hoverLayer(host);
        if (auto *c = std::get_if<HoverEffect::CornerRadius>(&e.effect)) {
            // A radius does not create the layer, so list it after a background if it is to show
            // on the first entry.
            if (layer)
                ViewLayer::of(layer)->setCornerRadius(inside ? c->radius : 0);
        } else if (auto *b = std::get_if<HoverEffect::Background>(&e.effect)) {
            if (!layer)
                layer = makeHoverLayer(host);
            ViewLayer::of(layer)->setBackgroundColor(inside ? b->color : QColor(Qt::transparent));
        } else if (auto *t = std::get_if<HoverEffect::Transform>(&e.effect)) {
            // Leaving sets the identity, not a transform the view had before.
            if (ViewLayer *hostLayer = ViewLayer::existing(host))
                hostLayer->setTransform(inside ? t->transform : QTransform());
        }
    }
}

} // namespace

void hoverEffects(QWidget *view, const QList<HoverEffect> &effects) {
    // The host is layer-backed from the start (a filter installed while an event is being
    // delivered would see that event again).
    ViewLayer::of(view);
    QPointer<QWidget> host(view);
    MouseTracker::of(view)->subscribe({}, [host, effects](MouseMoveEvent e) {
        if (host)
            apply(host, effects, e == MouseMoveEvent::entered);
    });
}
