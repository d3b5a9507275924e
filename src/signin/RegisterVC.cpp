/*
 * Runs account registration with a picture code fetched from the backend. The constructor asks for
 * the first picture, and the form's code button asks for another; handleImageCodeReply shows the
 * result. The check, path and body overrides feed the submit flow of RegistrationPage, while
 * action 4 hands the window to phone registration.
 */
#include "signin/RegisterVC.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "core/FNetworkTool.h"
#include "platform/log/LogPrint.h"
#include "signin/CodeSignInRules.h"
#include "signin/LoginTextFieldView.h"
#include "signin/RegisterMainView.h"
#include "signin/RegisterPhoneVC.h"
#include "signin/RegistrationRules.h"
#include "signin/ScreenSwitch.h"
#include "uikit/MainWindow.h"

RegisterVC::RegisterVC(QWidget *parent)
    : RegistrationPage(new RegisterMainView, parent)
    , m_mianView(static_cast<RegisterMainView *>(form())) {
    // Replaces the title "账号注册" that RegisterMainView sets.
    m_mianView->titleLab->setText(QStringLiteral("账号密码注册"));
    requestImageCode();
}

void RegisterVC::codeAction() {
    requestImageCode();
}

void RegisterVC::otherAction(int code) {
    if (code == 4) {
        logPrint(QStringLiteral("手机号码注册"));
        showPhoneRegistration();
    }
}

void RegisterVC::requestImageCode() {
    // Disabled until the reply comes, so repeated clicks cannot start overlapping requests.
    m_mianView->codeBtn->setEnabled(false);
    // The reply may come after the page has been deleted; the QPointer is null by then and the
    // reply is dropped.
    QPointer<RegisterVC> self(this);
    FNetworkTool::shared().request(
        QStringLiteral("/api/Member/GetNewCode"), HttpMethod::GET, {},
        [self](const FResult &r) {
            if (self)
                self->handleImageCodeReply(r);
        },
        RequestSource::signInPage);
}

void RegisterVC::handleImageCodeReply(const FResult &reply) {
    // Enabled before the result is looked at, so the user can ask again after a failure. A failed
    // request leaves the earlier picture on show.
    m_mianView->codeBtn->setEnabled(true);
    if (!CodeSignInRules::succeeded(reply))
        return;
    // A successful reply whose text gives no picture clears the earlier one.
    const QImage picture = RegistrationRules::imageCodePicture(reply.result().toString());
    if (picture.isNull())
        m_mianView->iconImg->clearImage();
    else
        m_mianView->iconImg->setImage(picture);
}

std::optional<QString> RegisterVC::checkTip() const {
    // The picture code goes last here, whereas phoneTip takes its code second. All parameters are
    // strings, so the compiler would not notice a swap.
    return RegistrationRules::accountTip(m_mianView->phoneText->textFiled->text(), m_mianView->password(),
                                         m_mianView->confirmation(), m_mianView->codeText->textFiled->text());
}

QString RegisterVC::registerPath() const {
    return QStringLiteral("/api/Member/Regiest");
}

QVariantMap RegisterVC::registerBody() const {
    return RegistrationRules::accountBody(m_mianView->phoneText->textFiled->text(), m_mianView->password(),
                                          m_mianView->codeText->textFiled->text());
}

void RegisterVC::showPhoneRegistration() {
    // The lambda captures nothing from this page, so it can still run after the page has gone.
    ScreenSwitch::replaceContent(MainWindow::titled, 250, [] { return new RegisterPhoneVC; });
}
