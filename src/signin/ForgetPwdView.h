#pragma once

#include "signin/PasswordFormView.h"

// The password-recovery form: country chooser, phone number, SMS code with its button "重新获取",
// the new password and its confirmation. The page sets the title.
class ForgetPwdView : public PasswordFormView {
    Q_OBJECT
public:
    explicit ForgetPwdView(QWidget *parent = nullptr);
};
