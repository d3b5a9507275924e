/*
 * Runs sign-in by a sent code, with the paths, queries and bodies supplied by subclasses. Form
 * actions arrive as numbers: 1 opens the captcha, whose ticket leads to the code request and then
 * the countdown; 3 checks the fields, posts the login and hands the token to the common
 * completion. The page is the captcha's delegate and removes the captcha view itself. Replies come
 * back later, so their callbacks hold a guarded pointer to the page.
 */
#include "signin/CodeLoginPage.h"

#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "core/ChatCaptchaMessage.h"
#include "signin/CaptchaView.h"
#include "signin/CodeSignInRules.h"
#include "signin/LoginLeftView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/PasswordSignInRules.h"
#include "signin/PhoneMainVeiw.h"
#include "signin/ScreenSwitch.h"
#include "signin/SendCodeCountdown.h"
#include "signin/SignInCompletion.h"
#include "uikit/TipAlertView.h"
#include "uikit/Toast.h"

CodeLoginPage::CodeLoginPage(CodeSignInFormView *form, QWidget *parent)
    : BaseViewController(parent)
    , m_form(form)
    , m_countdown(new SendCodeCountdown(form->codeBtn, this)) {
    SignInView::fillPage(this, m_form);
    QPointer<CodeLoginPage> self(this);
    m_form->didSelectItem = [self](int code) {
        if (self)
            self->handleMainViewAction(code);
    };
    loadContactService([self](bool, const QList<ContactServiceModel> &entries) {
        if (!self)
            return;
        // The success flag is ignored; without a usable contact among the entries, the left side
        // keeps its present text and image.
        const auto contact = PasswordSignInRules::supportContact(entries);
        if (!contact)
            return;
        self->m_form->leftView->tip8Lab->setText(PasswordSignInRules::supportEmailLine(contact->email));
        self->m_form->leftView->loadContactImage(contact->qrAddress);
    });
}

QString CodeLoginPage::account() const {
    return m_form->phoneText->textFiled->text();
}

QString CodeLoginPage::code() const {
    return m_form->codeText->textFiled->text();
}

void CodeLoginPage::handleMainViewAction(int code) {
    switch (code) {
    case 1:
        openCaptcha();
        break;
    case 2:
        logPrint(QStringLiteral("取消"));
        showLogin();
        break;
    case 3:
        logPrint(QStringLiteral("注册"));
        // Blocks a second login while one is under way. The flag is set before loginWithCode(), so
        // each failing path after it has to clear the flag, or the button would stay dead.
        if (isStartRigster)
            return;
        isStartRigster = true;
        loginWithCode();
        break;
    default:
        break;
    }
}

void CodeLoginPage::showTip(const QString &message) {
    TipAlertView::shared().showTip(this, message, QStringLiteral("确定"));
}

void CodeLoginPage::openCaptcha() {
    // Both checks come before the captcha, so nobody solves one for an empty account or a page
    // that cannot load.
    if (const auto tip = CodeSignInRules::sendCodeTip(account(), emptyAccountTip())) {
        showTip(*tip);
        return;
    }
    if (!CaptchaView::isAvailable()) {
        showTip(CaptchaView::unavailableTip());
        return;
    }
    m_captchaView = CaptchaView::present(this, this);
}

void CodeLoginPage::captchaViewDidReceiveMessage(CaptchaView *view, const QJsonObject &message) {
    const auto ticket = ChatCaptchaMessage::validateTicket(message);
    // Without a ticket the captcha stays open, so the user can go on with it.
    if (!ticket)
        return;
    sendCode(*ticket);
    if (view) {
        view->hide();
        // This runs inside the captcha view's own message handling, which still uses the view
        // afterwards, so deletion waits for the event loop.
        view->deleteLater();
    }
}

void CodeLoginPage::captchaViewDidClose(CaptchaView *view) {
    if (view) {
        view->hide();
        view->deleteLater();
    }
}

void CodeLoginPage::sendCode(const QString &validate) {
    // Disabled before the request goes out, so a second click cannot ask for another code. A
    // failed reply enables the button again; after a success the countdown takes it over.
    m_form->codeBtn->setEnabled(false);
    QPointer<CodeLoginPage> self(this);
    FNetworkTool::shared().request(
        sendCodePath(), HttpMethod::GET, sendCodeQuery(validate),
        [self](const FResult &r) {
            if (self)
                self->handleSendCodeReply(r);
        },
        RequestSource::signInPage);
}

void CodeLoginPage::handleSendCodeReply(const FResult &reply) {
    if (!CodeSignInRules::succeeded(reply)) {
        m_form->codeBtn->setEnabled(true);
        return;
    }
    m_countdown->start();
}

void CodeLoginPage::loginWithCode() {
    if (const auto tip = CodeSignInRules::signInTip(account(), code(), emptyAccountTip())) {
        showTip(*tip);
        isStartRigster = false;
        return;
    }
    showWaiting(QStringLiteral("登录中..."));
    QPointer<CodeLoginPage> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/Member/NewLogin"), HttpMethod::POST, loginBody(),
        [self](const FResult &r) {
            // Comes before the page check, so the waiting display also goes away when the page was
            // destroyed meanwhile.
            hideWaiting();
            if (self)
                self->handleLoginReply(r);
        },
        RequestSource::signInPage);
}

void CodeLoginPage::handleLoginReply(const FResult &reply) {
    if (!CodeSignInRules::succeeded(reply)) {
        isStartRigster = false;
        return;
    }
    // A reply without a token gives an empty string, and the completion is still called with it.
    const QString token = PasswordSignInRules::tokenFromReply(reply.reply).value_or(QString());
    QPointer<CodeLoginPage> self(this);
    SignInCompletion::completeSignIn(this, token, Qt::black, [self](const QString &message) {
        if (!self)
            return;
        // Cleared before the tip, so the user can try again from the same page.
        self->isStartRigster = false;
        self->showTip(message);
    });
}

void CodeLoginPage::showLogin() {
    ScreenSwitch::showLogin();
}

void CodeLoginPage::hideEvent(QHideEvent *event) {
    // Leaving the window stops the clock; minimising it does not.
    if (!event->spontaneous())
        m_countdown->stop();
    BaseViewController::hideEvent(event);
}
