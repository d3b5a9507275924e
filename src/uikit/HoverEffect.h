#pragma once

#include <QColor>
#include <QList>
#include <QTransform>

#include <variant>

class QWidget;

// A visual effect applied while the pointer is over a view.
struct HoverEffect {
    struct CornerRadius {
        qreal radius;
    };
    struct Background {
        QColor color;
    };
    struct Transform {
        QTransform transform;
    };
    std::variant<CornerRadius, Background, Transform> effect;

    static HoverEffect cornerRadius(qreal r) { return {CornerRadius{r}}; }
    static HoverEffect background(const QColor &c) { return {Background{c}}; }
    static HoverEffect transform(const QTransform &t) { return {Transform{t}}; }
};

// Applies the effects, in order, whenever the pointer enters the view and undoes them when
// it leaves. Backgrounds go into a hover layer above the view's content, created by the first
// background effect that runs (sized to the view at that moment) and reused afterwards.
void hoverEffects(QWidget *view, const QList<HoverEffect> &effects);

// The view's hover layer, or nullptr before one was created.
QWidget *hoverLayer(const QWidget *view);
