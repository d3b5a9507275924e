#include "signin/LoginMianView.h"

#include "signin/CounstomImgBtnView.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSelectButtonView.h"

LoginMianView::LoginMianView(QWidget *parent)
    : SignInView(parent)
    , leftView(new LoginLeftView(this))
    , pwdView(new LoginPwdView(this)) {
    setObjectName(QStringLiteral("loginMianView"));
    setStyleSheet(QStringLiteral("#loginMianView { background: white; }"));
    onClick(pwdView->phoneLab, [this] { send(0); });
    onClick(pwdView->emailLab, [this] { send(1); });
    onClick(pwdView->forgetLab, [this] { send(2); });
    connect(pwdView->loginBtn, &QPushButton::clicked, this, [this] { send(3); });
    onClick(pwdView->autoButton, [this] { toggleAutoLogin(); });
    onClick(pwdView->wechatLab, [this] { send(5); });
}

void LoginMianView::send(int code) {
    if (didSelectItem)
        didSelectItem(code);
}

void LoginMianView::toggleAutoLogin() {
    isAutoLogin = !isAutoLogin;
    setImage(pwdView->autoButton->logoImg,
             isAutoLogin ? QStringLiteral("login_select") : QStringLiteral("login_nomel"));
    send(4);
}

void LoginMianView::resizeEvent(QResizeEvent *event) {
    SignInView::resizeEvent(event);
    leftView->setGeometry(0, 0, 380, height());
    pwdView->setGeometry(width() - 20 - 400, 0, 400, height());
}
