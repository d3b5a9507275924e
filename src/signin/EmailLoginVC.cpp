/*
 * Supplies the e-mail variant of the code sign-in page: its form, the tip for an empty address,
 * the send path and the request data.
 */
#include "signin/EmailLoginVC.h"

#include "signin/CodeSignInRules.h"
#include "signin/PhoneMainVeiw.h"

EmailLoginVC::EmailLoginVC(QWidget *parent)
    : CodeLoginPage(new EmailMainView, parent) {}

EmailMainView *EmailLoginVC::mianView() const {
    // The cast holds because the constructor hands an EmailMainView to the base page.
    return static_cast<EmailMainView *>(form());
}

QString EmailLoginVC::emptyAccountTip() const {
    return QStringLiteral("请输入邮箱");
}

QString EmailLoginVC::sendCodePath() const {
    return QStringLiteral("/api/Member/SendEmail");
}

QVariantMap EmailLoginVC::sendCodeQuery(const QString &validate) const {
    return {{QStringLiteral("email"), account()}, {QStringLiteral("validate"), validate}};
}

QVariantMap EmailLoginVC::loginBody() const {
    return CodeSignInRules::emailLoginBody(account(), code());
}
