/*
 * Lays a 15-pixel icon and its caption side by side, each centred vertically by its own height.
 */
#include "signin/LoginSelectButtonView.h"

#include "core/AppTheme.h"
#include "uikit/ViewStyle.h"

LoginSelectButtonView::LoginSelectButtonView(QWidget *parent)
    : SignInView(parent)
    , logoImg(imageView(QStringLiteral("login_nomel"), 15, this))
    , textFiled(
          ViewStyle::makeLabel(this, QStringLiteral("自动登录"), 16, color333333(), Qt::AlignLeft, false)) {}

void LoginSelectButtonView::layoutSubviews() {
    logoImg->move(0, (height() - 15) / 2);
    const QSize s = textFiled->sizeHint();
    // The caption starts at x 20, the icon's width plus a gap of 5.
    textFiled->setGeometry(15 + 5, (height() - s.height()) / 2, s.width(), s.height());
}
