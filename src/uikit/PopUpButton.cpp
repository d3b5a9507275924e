/*
 * Paints a combo box in the steps of a plain one, but alters the style option in between so that
 * the title is centred. The fixed looks come from style sheets set in make().
 */
#include "uikit/PopUpButton.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "uikit/ViewStyle.h"

PopUpButton::PopUpButton(QWidget *parent)
    : QComboBox(parent) {}

QComboBox *PopUpButton::make(QWidget *parent, int fontSize, bool framed) {
    auto *popUp = new PopUpButton(parent);
    popUp->setFont(ViewStyle::font(fontSize));
    // Without a frame the drop-down part shrinks to no width, which removes the arrow and leaves
    // its room to the title.
    popUp->setStyleSheet(
        framed ? QStringLiteral("QComboBox { border: 1px solid #dddddd; border-radius: 5px;"
                                " background: white; color: black; padding-left: 10px; }")
               : QStringLiteral("QComboBox { border: none; border-radius: 5px; background: white;"
                                " color: black; padding-left: 10px; }"
                                "QComboBox::drop-down { width: 0px; border: none; }"));
    return popUp;
}

void PopUpButton::paintEvent(QPaintEvent *) {
    // As QComboBox paints a box that is not editable, with the title centred in its text area.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Set after initStyleOption(), so nothing filled in there can replace the centring.
    option.textAlignment = Qt::AlignCenter;
    // The box goes first, as the label is drawn over it.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
