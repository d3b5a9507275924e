/*
 * Draws a one-line text entry as a frameless line edit over a card that fills the widget.
 */
#include "signin/LoginTextFieldView.h"

#include <algorithm>

LoginTextFieldView::LoginTextFieldView(QWidget *parent)
    : SignInView(parent)
    , bgView(card(this))
    , textFiled(new QLineEdit(this)) {
    textFiled->setPlaceholderText(QStringLiteral("手机号"));
    textFiled->setFrame(false);
    textFiled->setAttribute(Qt::WA_MacShowFocusRect, false);
    textFiled->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void LoginTextFieldView::layoutSubviews() {
    bgView->setGeometry(rect());
    // The frameless field fills the card's width, centred vertically, inside the card.
    const int h = std::min(textFiled->sizeHint().height(), height());
    // The capped h keeps y from going negative: height 40 and hint 21 give y 9, height 16 gives y
    // 0.
    textFiled->setGeometry(0, (height() - h) / 2, width(), h);
}
