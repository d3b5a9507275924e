#pragma once

#include <QLineEdit>

#include "signin/SignInView.h"

// A masked password field on a white sign-in card.
class LoginSecureFieldView : public SignInView {
    Q_OBJECT
public:
    explicit LoginSecureFieldView(QWidget *parent = nullptr);

    QWidget *bgView;
    QLineEdit *textFiled;

protected:
    void layoutSubviews() override;
};
