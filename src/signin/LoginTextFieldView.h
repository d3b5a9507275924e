#pragma once

#include <QLineEdit>

#include "signin/SignInView.h"

// A text field on a white sign-in card. The owner sets the placeholder and font and reads
// `textFiled` directly.
class LoginTextFieldView : public SignInView {
    Q_OBJECT
public:
    explicit LoginTextFieldView(QWidget *parent = nullptr);

    QWidget *bgView;
    QLineEdit *textFiled;

protected:
    void layoutSubviews() override;
};
