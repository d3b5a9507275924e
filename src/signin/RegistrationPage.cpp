/*
 * Carries a registration from the button to the signed-in user. Form actions arrive as codes; for
 * a submit, the subclass supplies the check, path and body, and a successful reply passes its
 * token to SignInCompletion. isStartRigster locks this path: it is set before submitRegistration,
 * and a failed check, a refused reply or a failed completion releases it.
 */
#include "signin/RegistrationPage.h"

#include <QPointer>

#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "signin/CodeSignInRules.h"
#include "signin/PasswordFormView.h"
#include "signin/PasswordSignInRules.h"
#include "signin/ScreenSwitch.h"
#include "signin/SignInCompletion.h"
#include "uikit/TipAlertView.h"
#include "uikit/Toast.h"

RegistrationPage::RegistrationPage(PasswordFormView *form, QWidget *parent)
    : BaseViewController(parent)
    , m_form(form) {
    SignInView::fillPage(this, m_form);
    QPointer<RegistrationPage> self(this);
    m_form->didSelectItem = [self](int code) {
        if (self)
            self->handleMainViewAction(code);
    };
}

void RegistrationPage::handleMainViewAction(int code) {
    switch (code) {
    case 1:
        codeAction();
        break;
    case 2:
        logPrint(QStringLiteral("取消"));
        showLogin();
        break;
    case 3:
        logPrint(QStringLiteral("注册"));
        // A further click while a registration is running is dropped without a tip.
        if (isStartRigster)
            return;
        isStartRigster = true;
        submitRegistration();
        break;
    default:
        otherAction(code);
        break;
    }
}

// Ignores unknown codes by default; RegisterVC overrides this for its phone link.
void RegistrationPage::otherAction(int) {}

void RegistrationPage::showTip(const QString &message) {
    TipAlertView::shared().showTip(this, message, QStringLiteral("确定"));
}

// Does not test isStartRigster itself; handleMainViewAction does that and sets the flag before
// calling.
void RegistrationPage::submitRegistration() {
    if (const auto tip = checkTip()) {
        showTip(*tip);
        // Without this release the button would stay dead after the first failed check.
        isStartRigster = false;
        return;
    }
    showWaiting(QStringLiteral("注册中..."));
    QPointer<RegistrationPage> self(this);
    FNetworkTool::shared().request(
        registerPath(), HttpMethod::POST, registerBody(),
        [self](const FResult &r) {
            // Comes before the page test, so the waiting display also goes away when the page no
            // longer exists.
            hideWaiting();
            // A reply after the page has gone (the user went back) changes nothing.
            if (self)
                self->handleRegisterReply(r);
        },
        RequestSource::signInPage);
}

void RegistrationPage::handleRegisterReply(const FResult &reply) {
    if (!CodeSignInRules::succeeded(reply)) {
        failed();
        return;
    }
    // A missing token is passed on as empty text instead of being handled here.
    const QString token = PasswordSignInRules::tokenFromReply(reply.reply).value_or(QString());
    QPointer<RegistrationPage> self(this);
    // The callback can run after the page has gone, so it holds a QPointer and not this.
    SignInCompletion::completeSignIn(this, token, Qt::black, [self](const QString &message) {
        if (!self)
            return;
        self->failed();
        self->showTip(message);
    });
}

void RegistrationPage::failed() {
    isStartRigster = false;
}

void RegistrationPage::showLogin() {
    ScreenSwitch::showLogin();
}
