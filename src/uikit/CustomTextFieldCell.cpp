/*
 * Sets up a framed, word-wrapping label without text interaction; its margins and
 * drawingRectForBounds both take their insets from kPaddingSize.
 */
#include "uikit/CustomTextFieldCell.h"

#include "uikit/ViewStyle.h"

CustomTextFieldCell::CustomTextFieldCell(const QString &text, QWidget *parent)
    : QLabel(text, parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFont(ViewStyle::font(14));
    setContentsMargins(kPaddingSize.width(), kPaddingSize.height(), kPaddingSize.width(),
                       kPaddingSize.height());
    // A label does not fill its background by default, so the white set in the palette below would
    // not show without this.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    setFrameShape(QFrame::Box);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QRect CustomTextFieldCell::drawingRectForBounds(const QRect &bounds) {
    // Bounds of 100 × 30 at the origin give 80 × 20 at (10, 5).
    return bounds.adjusted(kPaddingSize.width(), kPaddingSize.height(), -kPaddingSize.width(),
                           -kPaddingSize.height());
}
