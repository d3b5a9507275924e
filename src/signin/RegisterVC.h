#pragma once

#include "signin/RegistrationPage.h"

class RegisterMainView;

// Registration by account name and password, guarded by a picture code the backend draws. The
// picture is asked for when the page opens and on "重新获取". The link "手机号码注册" leads to
// phone registration. Form actions: 1 a new picture code, 2 back, 3 register, 4 phone registration.
class RegisterVC : public RegistrationPage {
    Q_OBJECT
public:
    explicit RegisterVC(QWidget *parent = nullptr);

    RegisterMainView *mianView() const { return m_mianView; }

    void requestImageCode();
    void showPhoneRegistration();

protected:
    void codeAction() override;
    void otherAction(int code) override;
    std::optional<QString> checkTip() const override;
    QString registerPath() const override;
    QVariantMap registerBody() const override;

private:
    void handleImageCodeReply(const FResult &reply);

    RegisterMainView *m_mianView;
};
