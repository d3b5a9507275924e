#pragma once

#include <functional>

#include "signin/SignInView.h"

class LoginLeftView;
class LoginPwdView;

// The whole password sign-in screen: left panel and password form. Every click that leaves
// the form is reported as one action code (0 phone, 1 e-mail, 2 forgot password, 3 sign in,
// 4 auto-login checkbox, 5 WeChat, 6 account registration).
class LoginMianView : public SignInView {
    Q_OBJECT
public:
    explicit LoginMianView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;
    LoginLeftView *leftView;
    LoginPwdView *pwdView;
    bool isAutoLogin = false;

    void toggleAutoLogin();

protected:
    void layoutSubviews() override;

private:
    void send(int code);
};
