/*
 * Builds the shared pieces of the sign-in screens: square pictures, white cards and a fixed-size
 * form that fills a page.
 */
#include "signin/SignInView.h"

#include <QVBoxLayout>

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

void SignInView::fillPage(QWidget *page, QWidget *form) {
    form->setParent(page);
    // The layout installs itself on page, which must not have one yet: Qt keeps the old layout and
    // form would not be placed.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    form->setFixedSize(800, 550);
}
