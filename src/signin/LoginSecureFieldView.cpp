/*
 * Draws a password entry as a borderless line edit laid over a card, with both stretched to the
 * widget's full area on each layout pass.
 */
#include "signin/LoginSecureFieldView.h"

LoginSecureFieldView::LoginSecureFieldView(QWidget *parent)
    : SignInView(parent)
    , bgView(card(this))
    , textFiled(new QLineEdit(this)) {
    textFiled->setPlaceholderText(QStringLiteral("手机号"));
    textFiled->setEchoMode(QLineEdit::Password);
    textFiled->setAttribute(Qt::WA_MacShowFocusRect, false);
    textFiled->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void LoginSecureFieldView::layoutSubviews() {
    bgView->setGeometry(rect());
    // The borderless field fills the card.
    textFiled->setGeometry(rect());
}
