/*
 * Connects the phone registration form to the shared registration flow. Sending the SMS code and
 * its countdown are left to an SmsCodeSender, which works on the form's chooser and code button.
 * RegistrationPage calls the overrides here for the check, the path and the body, which read the
 * fields at that moment.
 */
#include "signin/RegisterPhoneVC.h"

#include <QHideEvent>
#include <QLineEdit>
#include <QPushButton>

#include "signin/LoginButtonView.h"
#include "signin/LoginTextFieldView.h"
#include "signin/RegisterPhoneMainView.h"
#include "signin/RegistrationRules.h"
#include "signin/SmsCodeSender.h"

// Members are initialised in the order of their declaration, and m_codeSender reads m_mianView, so
// m_mianView must stay declared first. The cast holds because the form given to the base is of
// that type.
RegisterPhoneVC::RegisterPhoneVC(QWidget *parent)
    : RegistrationPage(new RegisterPhoneMainView, parent)
    , m_mianView(static_cast<RegisterPhoneMainView *>(form()))
    , m_codeSender(new SmsCodeSender(m_mianView->countryBtn->selectBtn, m_mianView->codeBtn, this)) {}

SendCodeCountdown *RegisterPhoneVC::countdown() const {
    return m_codeSender->countdown();
}

// Hands the number over as typed, without checking it here.
void RegisterPhoneVC::sendCode() {
    m_codeSender->send(m_mianView->phoneText->textFiled->text());
}

void RegisterPhoneVC::codeAction() {
    sendCode();
}

std::optional<QString> RegisterPhoneVC::checkTip() const {
    return RegistrationRules::phoneTip(m_mianView->phoneText->textFiled->text(), m_mianView->codeText->textFiled->text(),
                                       m_mianView->password(), m_mianView->confirmation());
}

QString RegisterPhoneVC::registerPath() const {
    return QStringLiteral("/api/Member/MobileRegiest");
}

QVariantMap RegisterPhoneVC::registerBody() const {
    // The country comes from the sender, not from the form; if it is empty, phoneBody leaves the
    // key out.
    return RegistrationRules::phoneBody(m_codeSender->countryCode(), m_mianView->phoneText->textFiled->text(),
                                        m_mianView->codeText->textFiled->text(), m_mianView->password());
}

void RegisterPhoneVC::hideEvent(QHideEvent *event) {
    // Leaving the window stops the clock; minimising it does not.
    if (!event->spontaneous())
        m_codeSender->stop();
    RegistrationPage::hideEvent(event);
}
