#include "signin/CounstomImgBtnView.h"

CounstomImgBtnView::CounstomImgBtnView(QWidget *parent)
    : SignInView(parent)
    , logoImg(imageView(QStringLiteral("phone_zc"), 32, this))
    , textFiled(label(QStringLiteral("手机号码注册"), 12, QColor(0x33, 0x33, 0x33), this)) {
    textFiled->setAlignment(Qt::AlignCenter);
}

void CounstomImgBtnView::resizeEvent(QResizeEvent *event) {
    SignInView::resizeEvent(event);
    logoImg->move((width() - 32) / 2, 0);
    const QSize s = textFiled->sizeHint();
    textFiled->setGeometry((width() - s.width()) / 2, 32 + 10, s.width(), s.height());
}
