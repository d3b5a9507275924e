#include "signin/SignInView.h"

#include "uikit/ViewLayer.h"

SignInView::SignInView(QWidget *parent)
    : ClickSwallowingView(parent) {}

ImageView *SignInView::imageView(const QString &name, int size, QWidget *parent) {
    auto *view = new ImageView(name, parent);
    view->setFixedSize(size, size);
    return view;
}

QWidget *SignInView::card(QWidget *parent) {
    auto *c = new QWidget(parent);
    ViewLayer *layer = ViewLayer::of(c);
    layer->setBackgroundColor(Qt::white);
    layer->setCornerRadius(5);
    return c;
}
