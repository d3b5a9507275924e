/*
 * Draws a 32-pixel icon at the top with its caption centred below, and places both again on each
 * layout pass.
 */
#include "signin/CounstomImgBtnView.h"

#include "core/AppTheme.h"
#include "uikit/ViewStyle.h"

CounstomImgBtnView::CounstomImgBtnView(QWidget *parent)
    : SignInView(parent)
    , logoImg(imageView(QStringLiteral("phone_zc"), 32, this))
    , textFiled(ViewStyle::makeLabel(this, QStringLiteral("手机号码注册"), 12, color333333(), Qt::AlignCenter,
                                     false)) {}

void CounstomImgBtnView::layoutSubviews() {
    logoImg->move((width() - 32) / 2, 0);
    const QSize s = textFiled->sizeHint();
    // The caption starts at y = 42, a gap of 10 under the icon.
    textFiled->setGeometry((width() - s.width()) / 2, 32 + 10, s.width(), s.height());
}
