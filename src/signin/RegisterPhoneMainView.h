#pragma once

#include "signin/PasswordFormView.h"

// The phone registration form: country chooser with its drop-down arrow, phone number, SMS code
// with its button "获取验证码", the password and its confirmation.
class RegisterPhoneMainView : public PasswordFormView {
    Q_OBJECT
public:
    explicit RegisterPhoneMainView(QWidget *parent = nullptr);

    ImageView *downImg;

protected:
    void layoutSubviews() override;
};
