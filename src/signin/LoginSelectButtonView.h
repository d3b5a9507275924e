#pragma once

#include <QLabel>

#include "signin/SignInView.h"

// An icon with a caption beside it: the "自动登录" checkbox.
class LoginSelectButtonView : public SignInView {
    Q_OBJECT
public:
    explicit LoginSelectButtonView(QWidget *parent = nullptr);

    ImageView *logoImg;
    QLabel *textFiled;

protected:
    void layoutSubviews() override;
};
