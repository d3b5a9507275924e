#pragma once

#include "signin/RegistrationPage.h"

class RegisterPhoneMainView;
class SendCodeCountdown;
class SmsCodeSender;

// Registration by phone number, SMS code and password, for the country the chooser shows.
// Form actions: 1 sends the SMS code, 2 back, 3 register. Leaving the window stops the
// send button's countdown.
class RegisterPhoneVC : public RegistrationPage {
    Q_OBJECT
public:
    explicit RegisterPhoneVC(QWidget *parent = nullptr);

    RegisterPhoneMainView *mianView() const { return m_mianView; }
    SmsCodeSender *codeSender() const { return m_codeSender; }
    SendCodeCountdown *countdown() const;

    void sendCode();

protected:
    void codeAction() override;
    std::optional<QString> checkTip() const override;
    QString registerPath() const override;
    QVariantMap registerBody() const override;
    void hideEvent(QHideEvent *event) override;

private:
    RegisterPhoneMainView *m_mianView;
    SmsCodeSender *m_codeSender;
};
