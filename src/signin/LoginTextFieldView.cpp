#include "signin/LoginTextFieldView.h"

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
    // The field reaches 1 past the card's left edge and 2 past its right edge, centred vertically.
    const int h = textFiled->sizeHint().height();
    textFiled->setGeometry(-1, (height() - h) / 2, width() + 3, h);
}
