/*
 * Builds the phone registration form by giving the shared password form its texts, icons and
 * sizes, and lays a drop-down picture over the country chooser. The base class places the chooser,
 * and this class then moves the picture to its right end.
 */
#include "signin/RegisterPhoneMainView.h"

#include "signin/LoginButtonView.h"
#include "uikit/ViewLayer.h"

RegisterPhoneMainView::RegisterPhoneMainView(QWidget *parent)
    : PasswordFormView({.title = QStringLiteral("手机号注册"),
                        .countryIcon = QStringLiteral("login_gj"),
                        .userIcon = QStringLiteral("login_user"),
                        .accountPlaceholder = QStringLiteral("请输入账号"),
                        .codeTitle = QStringLiteral("获取验证码"),
                        .codeFieldRightInset = 130,
                        .codeButtonSize = QSize(100, 35),
                        .passwordEyeSize = 20,
                        .cancelGap = 15},
                       parent)
    , downImg(imageView(QStringLiteral("down"), 20, bgView)) {
    // Drawn over the pop-up's own arrow; clicks go through to the pop-up.
    ViewLayer::of(downImg)->setBackgroundColor(Qt::white);
    downImg->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RegisterPhoneMainView::layoutSubviews() {
    PasswordFormView::layoutSubviews();
    const QRect chooser = countryBtn->geometry();
    // right() is the last column inside the chooser, hence the + 1: a chooser that ends with
    // column 359 puts the picture at x = 340.
    downImg->move(chooser.right() + 1 - 20, chooser.center().y() + 1 - 10);
    // Repeated on each layout, so the picture returns to the top of its siblings.
    downImg->raise();
}
