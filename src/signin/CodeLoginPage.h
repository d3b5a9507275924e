#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QVariantMap>

#include "signin/CaptchaView.h"
#include "signin/CaptchaViewDelegate.h"
#include "uikit/BaseViewController.h"

class CodeSignInFormView;
class SendCodeCountdown;
struct FResult;

// A sign-in page by a code sent to the user (phone or e-mail). The captcha guards every code
// request; a sent code holds the send button in its countdown; the sign-in ends in the common
// sign-in completion, whose failure keeps the page with a tip. The back button returns to a new
// password sign-in page. Form actions: 1 sends a code, 2 goes back, 3 signs in.
class CodeLoginPage : public BaseViewController, public CaptchaViewDelegate {
    Q_OBJECT
public:
    CodeSignInFormView *form() const { return m_form; }
    CaptchaView *captchaView() const { return m_captchaView; }
    SendCodeCountdown *countdown() const { return m_countdown; }
    // A sign-in request is under way.
    bool isStartRigster = false;

    void handleMainViewAction(int code);
    void sendCode(const QString &validate);
    void loginWithCode();
    void showLogin();

    // CaptchaViewDelegate
    void captchaViewDidReceiveMessage(CaptchaView *view, const QJsonObject &message) override;
    void captchaViewDidClose(CaptchaView *view) override;

protected:
    CodeLoginPage(CodeSignInFormView *form, QWidget *parent);

    // The tip for an empty account field.
    virtual QString emptyAccountTip() const = 0;
    virtual QString sendCodePath() const = 0;
    virtual QVariantMap sendCodeQuery(const QString &validate) const = 0;
    virtual QVariantMap loginBody() const = 0;

    QString account() const;
    QString code() const;

    void hideEvent(QHideEvent *event) override;

private:
    void openCaptcha();
    void handleSendCodeReply(const FResult &reply);
    void handleLoginReply(const FResult &reply);
    void showTip(const QString &message);

    CodeSignInFormView *m_form;
    SendCodeCountdown *m_countdown;
    QPointer<CaptchaView> m_captchaView;
};
