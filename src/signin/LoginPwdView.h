#pragma once

#include <QLabel>
#include <QPushButton>

#include "signin/SignInView.h"

class CounstomImgBtnView;
class LoginSecureFieldView;
class LoginSelectButtonView;
class LoginTextFieldView;
class NetChannelView;

// The account-and-password form: fields, show-password eye, auto-login checkbox, links to the
// other sign-in methods and the network-line list. Clicks that leave the form are wired by
// LoginMianView.
class LoginPwdView : public SignInView {
    Q_OBJECT
public:
    explicit LoginPwdView(QWidget *parent = nullptr);

    QWidget *bgView;
    QLabel *titleLab, *titltTipLab;
    ImageView *userImg;
    LoginTextFieldView *phoneText;
    QWidget *line2, *line3, *line4;
    QLabel *phoneTipLab;
    ImageView *pwdImg;
    LoginSecureFieldView *pwdText;
    LoginTextFieldView *pwd1Text;
    ImageView *seeImg;
    bool isPwdSee = false;
    QLabel *pwdTipLab;
    ImageView *codeImg, *reflshImg;
    ImageView *iconImg; // the server's image code; never shown
    LoginSelectButtonView *autoButton;
    QLabel *forgetLab;
    QLabel *registerLab; // "注册账号", left of forgetLab
    QPushButton *loginBtn;
    QLabel *ohterLab;
    CounstomImgBtnView *emailLab, *phoneLab, *wechatLab;
    QLabel *tipLab;
    NetChannelView *netChannelV;

    // The account and the password as the sign-in reads them (the visible password field).
    QString account() const;
    QString password() const;

    // The show-password toggle.
    void didTap();

protected:
    void layoutSubviews() override;
};
