/*
 * Joins the left panel and the password form into one screen and turns their clicks into numbered
 * actions for a single callback. The auto-login box is the one click handled here before it is
 * reported.
 */
#include "signin/LoginMianView.h"

#include "signin/CounstomImgBtnView.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginPwdView.h"
#include "signin/LoginSelectButtonView.h"
#include "uikit/ClickRecognizer.h"
#include "uikit/ViewLayer.h"

LoginMianView::LoginMianView(QWidget *parent)
    : SignInView(parent)
    , leftView(new LoginLeftView(this))
    , pwdView(new LoginPwdView(this)) {
    ViewLayer::of(this)->setBackgroundColor(Qt::white);
    ClickRecognizer::attach(pwdView->phoneLab, this, [this] { send(0); });
    ClickRecognizer::attach(pwdView->emailLab, this, [this] { send(1); });
    ClickRecognizer::attach(pwdView->forgetLab, this, [this] { send(2); });
    connect(pwdView->loginBtn, &QPushButton::clicked, this, [this] { send(3); });
    ClickRecognizer::attach(pwdView->autoButton, this, [this] { toggleAutoLogin(); });
    ClickRecognizer::attach(pwdView->wechatLab, this, [this] { send(5); });
    ClickRecognizer::attach(pwdView->registerLab, this, [this] { send(6); });
}

void LoginMianView::send(int code) {
    // Clicks before the owner has set the callback are dropped.
    if (didSelectItem)
        didSelectItem(code);
}

void LoginMianView::toggleAutoLogin() {
    // Flag and icon change before the report, so the receiver of code 4 already reads the new
    // value.
    isAutoLogin = !isAutoLogin;
    pwdView->autoButton->logoImg->setImageName(isAutoLogin ? QStringLiteral("login_select")
                                                           : QStringLiteral("login_nomel"));
    send(4);
}

void LoginMianView::layoutSubviews() {
    leftView->setGeometry(0, 0, 380, height());
    // The form keeps 20 from the right edge. At a width of 820 it starts at x = 400, 20 after the
    // panel.
    pwdView->setGeometry(width() - 20 - 400, 0, 400, height());
}
