#pragma once

#include <functional>

#include "signin/SignInView.h"

class ImageView;
class LoginButtonView;
class LoginLeftView;
class LoginSecureFieldView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The password-recovery form: the left panel and a white card with the title, the country
// chooser, the phone and code rows, the new password and its confirmation (each with an eye
// that shows or masks it), and the submit and back buttons. The buttons report their tags
// through didSelectItem: 1 send a code, 2 back, 3 submit. The owner reads the fields.
class ForgetPwdView : public SignInView {
    Q_OBJECT
public:
    explicit ForgetPwdView(QWidget *parent = nullptr);

    std::function<void(int)> didSelectItem;
    bool isPwdSee = false;
    bool isPwdSee1 = false;

    LoginLeftView *leftView;
    QWidget *bgView;
    QLabel *titleLab;
    ImageView *countryImg;
    LoginButtonView *countryBtn;
    QWidget *line1;
    ImageView *userImg;
    LoginTextFieldView *phoneText;
    QWidget *line2;
    ImageView *codeImg;
    LoginTextFieldView *codeText;
    QPushButton *codeBtn;
    QWidget *line3;
    ImageView *pwdImg;
    LoginSecureFieldView *pwdText;
    LoginTextFieldView *pwd1Text;
    ImageView *seeImg;
    QWidget *line4;
    ImageView *pwd1Img;
    LoginSecureFieldView *pwdAText;
    LoginTextFieldView *pwdA1Text;
    ImageView *see1Img;
    QWidget *line5;
    QPushButton *loginBtn;
    QPushButton *cancleBtn;

    // The visible field of each password row.
    QString password() const;
    QString confirmation() const;

    // Shows or masks a row: tag 1 the confirmation row, any other tag the new-password row.
    void didTap(int tag);

protected:
    void layoutSubviews() override;
};
