#include "uikit/PopUpButton.h"

#include <QComboBox>

#include "uikit/ViewStyle.h"

QComboBox *PopUpButton::make(QWidget *parent, int fontSize, bool framed) {
    auto *popUp = new QComboBox(parent);
    popUp->setFont(ViewStyle::font(fontSize));
    popUp->setStyleSheet(
        framed ? QStringLiteral("QComboBox { border: 1px solid #dddddd; border-radius: 5px;"
                                " background: white; color: black; padding-left: 10px; }")
               : QStringLiteral("QComboBox { border: none; border-radius: 5px; background: white;"
                                " color: black; padding-left: 10px; }"
                                "QComboBox::drop-down { width: 0px; border: none; }"));
    return popUp;
}
