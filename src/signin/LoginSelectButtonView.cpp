#include "signin/LoginSelectButtonView.h"

LoginSelectButtonView::LoginSelectButtonView(QWidget *parent)
    : SignInView(parent)
    , logoImg(imageView(QStringLiteral("login_nomel"), 15, this))
    , textFiled(label(QStringLiteral("自动登录"), 16, QColor(0x33, 0x33, 0x33), this)) {}

void LoginSelectButtonView::resizeEvent(QResizeEvent *event) {
    SignInView::resizeEvent(event);
    logoImg->move(0, (height() - 15) / 2);
    const QSize s = textFiled->sizeHint();
    textFiled->setGeometry(15 + 5, (height() - s.height()) / 2, s.width(), s.height());
}
