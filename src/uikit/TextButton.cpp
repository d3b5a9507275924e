/*
 * Builds a button from the struct's values, which are read only during make, so one TextButton can
 * serve for several buttons and later changes do not reach those already made.
 */
#include "uikit/TextButton.h"

#include "uikit/CustomButton.h"
#include "uikit/ViewLayer.h"
#include "uikit/ViewStyle.h"

CustomButton *TextButton::make(QWidget *parent, const QString &text) const {
    auto *button = new CustomButton(parent);
    ViewLayer *layer = ViewLayer::of(button);
    layer->setCornerRadius(radius);
    // An unset fill or border leaves that part of the layer as it was.
    if (fill)
        layer->setBackgroundColor(*fill);
    if (border) {
        layer->setBorderWidth(1);
        layer->setBorderColor(*border);
    }
    button->titleLab()->setText(text);
    button->titleLab()->setFont(ViewStyle::font(fontSize));
    ViewStyle::setTextColor(button->titleLab(), title);
    button->iconImg()->hide();
    return button;
}
