#pragma once

#include "signin/SignInView.h"

class QLabel;
class QLineEdit;
class QPushButton;

// A compact phone-and-code form: mobile field, code field with a send button beside it, a
// sign-in button and a "注册" label. It has no behaviour of its own: a user of the form attaches
// its own actions (the tags 3, 4 and 6 tell the send button, the sign-in button and the label apart).
class LoginCodeView : public SignInView {
    Q_OBJECT
public:
    explicit LoginCodeView(QWidget *parent = nullptr);

    QLineEdit *phoneText;
    QLineEdit *pwdText;
    QPushButton *codeBtn;
    QPushButton *loginBtn;
    QLabel *emailLab;

    // The tag of one of the form's controls (0 for anything else).
    static int tag(const QWidget *control);

protected:
    void layoutSubviews() override;
};
