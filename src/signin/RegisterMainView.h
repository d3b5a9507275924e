#pragma once

#include "signin/PasswordFormView.h"

class CounstomImgBtnView;

// The account registration form: account, the picture code the backend drew (its picture and
// the button "重新获取" that asks for another), the password and its confirmation, and under the
// buttons the link "手机号码注册", which reports 4.
class RegisterMainView : public PasswordFormView {
    Q_OBJECT
public:
    explicit RegisterMainView(QWidget *parent = nullptr);

    // The picture code set by the page; empty at first.
    ImageView *iconImg;
    CounstomImgBtnView *rigsterPLab;

protected:
    void layoutSubviews() override;
};
