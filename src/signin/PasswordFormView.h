#pragma once

#include <QSize>
#include <QString>

#include <functional>

#include "signin/SignInView.h"

class LoginButtonView;
class LoginLeftView;
class LoginSecureFieldView;
class LoginTextFieldView;
class QLabel;
class QPushButton;

// The forms that set a password (recovery, account and phone registration): the left panel and
// a white card with the title, an optional country chooser, the account or phone row, the code
// row with its button, the password and its confirmation (each with an eye that shows or masks
// it), and the submit and back buttons. The buttons report their tags through didSelectItem:
// 1 the code button, 2 back, 3 submit. The owner reads the fields.
class PasswordFormView : public SignInView {
    Q_OBJECT
public:
    std::function<void(int)> didSelectItem;
    bool isPwdSee = false;
    bool isPwdSee1 = false;

    LoginLeftView *leftView;
    QWidget *bgView;
    QLabel *titleLab;
    // The country row; nullptr on a form without one.
    ImageView *countryImg = nullptr;
    LoginButtonView *countryBtn = nullptr;
    QWidget *line1 = nullptr;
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

    // Shows or masks a row: tag 1 the confirmation row, any other tag the password row.
    void didTap(int tag);
    // A click on a button of the given tag.
    void didTap1(int tag);

protected:
    // What tells the forms apart.
    struct Look {
        QString title;
        QString countryIcon; // empty: no country row
        QString userIcon;
        QString accountPlaceholder;
        QString codeTitle;
        int codeFieldRightInset;
        QSize codeButtonSize;
        int passwordEyeSize;
        int cancelGap; // between the submit and back buttons
    };
    PasswordFormView(const Look &look, QWidget *parent);

    void layoutSubviews() override;
    // The card's width.
    static constexpr int cardWidth = 380;

private:
    Look m_look;
};
