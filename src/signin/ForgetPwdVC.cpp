#include "signin/ForgetPwdVC.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/AreaCodes.h"
#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "core/RememberedAccount.h"
#include "platform/dispatch/MainQueue.h"
#include "signin/CodeSignInRules.h"
#include "signin/ForgetPwdView.h"
#include "signin/LoginButtonView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/LoginVC.h"
#include "signin/SendCodeCountdown.h"
#include "uikit/MainWindow.h"
#include "uikit/TipAlertView.h"

ForgetPwdVC::ForgetPwdVC(QWidget *parent)
    : QWidget(parent)
    , m_mianView(new ForgetPwdView(this))
    , m_countdown(new SendCodeCountdown(m_mianView->codeBtn, this)) {
    m_mianView->titleLab->setText(QStringLiteral("忘记密码"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mianView);
    m_mianView->setFixedSize(800, 550);
    QPointer<ForgetPwdVC> self(this);
    m_mianView->didSelectItem = [self](int code) {
        if (self)
            self->handleFormAction(code);
    };
    QComboBox *picker = m_mianView->countryBtn->selectBtn;
    toSelct(picker->currentIndex());
    connect(picker, &QComboBox::currentIndexChanged, this, &ForgetPwdVC::toSelct);
}

void ForgetPwdVC::toSelct(int index) {
    const auto list = areaCodeList();
    if (index >= 0 && index < list.size())
        countryModel = list.at(index);
}

void ForgetPwdVC::showTip(const QString &message) {
    TipAlertView::shared().showTip(this, message, QStringLiteral("确定"));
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
    const QString mobile = m_mianView->phoneText->textFiled->text();
    if (const auto tip = CodeSignInRules::sendCodeTip(mobile, QStringLiteral("请输入手机号"))) {
        showTip(*tip);
        return;
    }
    m_mianView->codeBtn->setEnabled(false);
    QVariantMap query;
    if (const QString country = countryModel.value(QStringLiteral("code")); !country.isEmpty())
        query.insert(QStringLiteral("country"), country);
    query.insert(QStringLiteral("mobile"), mobile);
    QPointer<ForgetPwdVC> self(this);
    FNetworkTool::shared().request(QStringLiteral("/api/Member/sendcode"), HttpMethod::GET, query,
                                   [self](const FResult &r) {
                                       if (self)
                                           self->handleSendCodeReply(r);
                                   },
                                   RequestSource::signInPage);
}

void ForgetPwdVC::handleSendCodeReply(const FResult &reply) {
    if (!CodeSignInRules::succeeded(reply)) {
        m_mianView->codeBtn->setEnabled(true);
        return;
    }
    m_countdown->start();
}

void ForgetPwdVC::submitReset() {
    const QString mobile = m_mianView->phoneText->textFiled->text();
    const QString code = m_mianView->codeText->textFiled->text();
    const QString password = m_mianView->password();
    if (const auto tip = CodeSignInRules::resetTip(mobile, code, password, m_mianView->confirmation())) {
        showTip(*tip);
        return;
    }
    QPointer<ForgetPwdVC> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/Member/forgetpassword"), HttpMethod::POST,
        CodeSignInRules::resetBody(countryModel.value(QStringLiteral("code")), mobile, code, password),
        [self, password](const FResult &r) {
            if (!self || !CodeSignInRules::succeeded(r))
                return;
            self->handleResetSucceeded(self->m_mianView->phoneText->textFiled->text(), password);
        },
        RequestSource::signInPage);
}

void ForgetPwdVC::handleResetSucceeded(const QString &mobile, const QString &password) {
    RememberedAccount::remember(mobile, password);
    showLogin();
}

void ForgetPwdVC::showLogin() {
    MainWindow *window = MainWindow::shared();
    if (!window)
        return;
    window->setStyleMask(MainWindow::standard);
    QPointer<MainWindow> w(window);
    mainQueue().after(10, [w] {
        if (w)
            w->setContentViewController(new LoginVC);
    });
}

void ForgetPwdVC::hideEvent(QHideEvent *event) {
    // Leaving the window stops the clock; minimising it does not.
    if (!event->spontaneous())
        m_countdown->stop();
    QWidget::hideEvent(event);
}
