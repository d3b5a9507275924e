#pragma once

#include <functional>

#include "signin/SignInView.h"

class ImageView;
class LoginButtonView;
class LoginLeftView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The form of a code sign-in page: the left panel and a white card with the title, the account
// row, the code row with its send button, and the sign-in and back buttons. The buttons report
// their tags through didSelectItem: 1 send a code, 2 back, 3 sign in. The owning page reads and
// changes the fields directly.
class CodeSignInFormView : public SignInView {
    Q_OBJECT
public:
    std::function<void(int)> didSelectItem;
    LoginLeftView *leftView;
    QWidget *bgView;
    QLabel *titleLab;
    QLabel *titltTipLab;
    // The country row: only on the phone form (nullptr on the e-mail form).
    ImageView *countryImg = nullptr;
    ImageView *downImg = nullptr;
    LoginButtonView *countryBtn = nullptr;
    QWidget *line1 = nullptr;
    QLabel *codeLab = nullptr;
    QWidget *line2;
    QWidget *line3;
    ImageView *userImg;
    ImageView *codeImg;
    LoginTextFieldView *phoneText;
    LoginTextFieldView *codeText;
    QPushButton *cancleBtn;
    QPushButton *loginBtn;
    QPushButton *codeBtn;

protected:
    CodeSignInFormView(bool phone, QWidget *parent);
    void layoutSubviews() override;

private:
    void didTap1(int tag);
    bool m_phone;
};

// The phone sign-in form: country chooser (all calling codes, China "+86" first selected) and mobile field.
class PhoneMainVeiw : public CodeSignInFormView {
    Q_OBJECT
public:
    explicit PhoneMainVeiw(QWidget *parent = nullptr);
};

// The e-mail sign-in form: no country row, an e-mail field in place of the mobile field.
class EmailMainView : public CodeSignInFormView {
    Q_OBJECT
public:
    explicit EmailMainView(QWidget *parent = nullptr);
};
