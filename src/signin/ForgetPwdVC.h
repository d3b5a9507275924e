#pragma once

#include <QWidget>

// Password recovery, in its least form: a page that leads back to the sign-in page, and the
// step that remembers a reset account and password for it.
class ForgetPwdVC : public QWidget {
    Q_OBJECT
public:
    explicit ForgetPwdVC(QWidget *parent = nullptr);

    // After a successful reset: the phone number and new password stand ready on the sign-in page.
    void handleResetSucceeded(const QString &mobile, const QString &password);
    // Back to a new sign-in page.
    void showLogin();
};
