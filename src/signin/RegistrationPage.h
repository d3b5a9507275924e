#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

#include "uikit/BaseViewController.h"

class PasswordFormView;

// What the two registration pages share: their form fills the page (800 × 550); action 2 goes
// back to a new sign-in page and action 3 registers, one request at a time. A registration
// passes the page's checks (the first failure is shown as a tip), shows "注册中..." while it
// runs and, once the backend has taken it, signs the new user in on a black window. A refused
// registration, one whose reply has no token or whose profile cannot be fetched keeps the page
// with everything typed and stores nothing; the user may submit again.
class RegistrationPage : public BaseViewController {
    Q_OBJECT
public:
    // True from an accepted submit until it fails; blocks a second submit.
    bool isStartRigster = false;

    PasswordFormView *form() const { return m_form; }

    void handleMainViewAction(int code);
    void submitRegistration();
    void showLogin();

protected:
    RegistrationPage(PasswordFormView *form, QWidget *parent);

    // Action 1 (the form's code button), and any action other than 1, 2 and 3.
    virtual void codeAction() = 0;
    virtual void otherAction(int code);
    // The first failed check's tip; nullopt when the form may be sent.
    virtual std::optional<QString> checkTip() const = 0;
    virtual QString registerPath() const = 0;
    virtual QVariantMap registerBody() const = 0;

    void showTip(const QString &message);

private:
    void handleRegisterReply(const FResult &reply);
    void failed();

    PasswordFormView *m_form;
};
