#pragma once

#include <QWidget>

class ForgetPwdView;
class SendCodeCountdown;
class SmsCodeSender;

// Password recovery: a new password by phone number and SMS code. After a successful reset the
// phone number and the new password are remembered for the sign-in page, which then replaces
// this page; going back replaces it at once. Form actions: 1 sends a code, 2 goes back, 3 submits.
class ForgetPwdVC : public QWidget {
    Q_OBJECT
public:
    explicit ForgetPwdVC(QWidget *parent = nullptr);

    ForgetPwdView *mianView() const { return m_mianView; }
    SmsCodeSender *codeSender() const { return m_codeSender; }
    SendCodeCountdown *countdown() const;

    void handleFormAction(int code);
    void sendCode();
    void submitReset();
    // After a successful reset: the phone number and new password stand ready on the sign-in page.
    void handleResetSucceeded(const QString &mobile, const QString &password);
    // Back to a new sign-in page.
    void showLogin();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    ForgetPwdView *m_mianView;
    SmsCodeSender *m_codeSender;
};
