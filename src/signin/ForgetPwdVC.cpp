/*
 * Runs the password-recovery page. The form reports its clicks as numbers through one callback,
 * which leads to sending a code, going back or submitting. A submit checks the fields, posts the
 * reset and, on success, stores the new credentials before switching to the sign-in page. The code
 * sender owns the countdown and is stopped when the page is hidden.
 */
#include "signin/ForgetPwdVC.h"

#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/FNetworkTool.h"
#include "core/RememberedAccount.h"
#include "platform/log/LogPrint.h"
#include "signin/CodeSignInRules.h"
#include "signin/ForgetPwdView.h"
#include "signin/LoginButtonView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/ScreenSwitch.h"
#include "signin/SmsCodeSender.h"
#include "uikit/TipAlertView.h"

ForgetPwdVC::ForgetPwdVC(QWidget *parent)
    : QWidget(parent)
    , m_mianView(new ForgetPwdView(this))
    , m_codeSender(new SmsCodeSender(m_mianView->countryBtn->selectBtn, m_mianView->codeBtn, this)) {
    m_mianView->titleLab->setText(QStringLiteral("忘记密码"));
    SignInView::fillPage(this, m_mianView);
    // The guarded pointer turns null when the page is destroyed, so a late callback does nothing.
    QPointer<ForgetPwdVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (self)
            self->handleFormAction(code);
    };
}

SendCodeCountdown *ForgetPwdVC::countdown() const {
    return m_codeSender->countdown();
}

void ForgetPwdVC::handleFormAction(int code) {
    switch (code) {
    case 1:
        logPrint(QStringLiteral("验证码"));
        sendCode();
        break;
    case 2:
        logPrint(QStringLiteral("取消"));
        showLogin();
        break;
    case 3:
        logPrint(QStringLiteral("修改密码"));
        submitReset();
        break;
    default:
        break;
    }
}

void ForgetPwdVC::sendCode() {
    m_codeSender->send(m_mianView->phoneText->textFiled->text());
}

void ForgetPwdVC::submitReset() {
    const QString mobile = m_mianView->phoneText->textFiled->text();
    const QString code = m_mianView->codeText->textFiled->text();
    const QString password = m_mianView->password();
    if (const auto tip = CodeSignInRules::resetTip(mobile, code, password, m_mianView->confirmation())) {
        TipAlertView::shared().showTip(this, *tip, QStringLiteral("确定"));
        return;
    }
    // The reply may arrive after the page has gone, hence the guarded pointer instead of a plain
    // this.
    QPointer<ForgetPwdVC> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/Member/forgetpassword"), HttpMethod::POST,
        CodeSignInRules::resetBody(m_codeSender->countryCode(), mobile, code, password),
        [self, password](const FResult &r) {
            // A failed reply leaves the page and its fields as they are.
            if (!self || !CodeSignInRules::succeeded(r))
                return;
            self->handleResetSucceeded(self->m_mianView->phoneText->textFiled->text(), password);
        },
        RequestSource::signInPage);
}

void ForgetPwdVC::handleResetSucceeded(const QString &mobile, const QString &password) {
    // Stored before the switch, so the pair is already there when the sign-in page appears.
    RememberedAccount::remember(mobile, password);
    showLogin();
}

void ForgetPwdVC::showLogin() {
    ScreenSwitch::showLogin();
}

void ForgetPwdVC::hideEvent(QHideEvent *event) {
    // Leaving the window stops the clock; minimising it does not.
    if (!event->spontaneous())
        m_codeSender->stop();
    QWidget::hideEvent(event);
}
