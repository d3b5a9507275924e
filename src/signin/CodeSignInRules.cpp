/*
 * Checks what the user typed and builds the request data for signing in by phone or e-mail code
 * and for resetting a password. The tip functions return the message for the first check that
 * fails, or nothing when the input may go on. The map builders check nothing themselves, so a
 * caller asks for the tip first. No state is kept between calls.
 */
#include "signin/CodeSignInRules.h"

#include "core/FNetworkTool.h"
#include "signin/RegistrationRules.h"

namespace CodeSignInRules {

namespace {
const QString kOsRegister = QStringLiteral("mac-official");

// An empty country leaves the key out of the map altogether instead of sending an empty value.
void putCountry(QVariantMap &map, const QString &country) {
    if (!country.isEmpty())
        map.insert(QStringLiteral("country"), country);
}
} // namespace

bool succeeded(const FResult &reply) {
    // The status is tested for presence before it is read, so a reply without one counts as
    // failed. 204 passes, 302 does not.
    return reply.isSuccess() && reply.httpStatus && *reply.httpStatus >= 200 && *reply.httpStatus <= 299;
}

std::optional<QString> sendCodeTip(const QString &account, const QString &emptyAccountTip) {
    if (account.isEmpty())
        return emptyAccountTip;
    return std::nullopt;
}

std::optional<QString> signInTip(const QString &account, const QString &code, const QString &emptyAccountTip) {
    if (account.isEmpty())
        return emptyAccountTip;
    if (code.isEmpty())
        return QStringLiteral("请输入验证码");
    return std::nullopt;
}

std::optional<QString> resetTip(const QString &mobile, const QString &code, const QString &password,
                                const QString &confirmation) {
    if (mobile.isEmpty())
        return QStringLiteral("请输入手机号");
    if (code.isEmpty())
        return QStringLiteral("请输入验证码");
    // The password checks run only once phone and code are both filled in.
    return RegistrationRules::newPasswordTip(password, confirmation);
}

QVariantMap phoneSendCodeQuery(const QString &country, const QString &mobile, const QString &validate) {
    QVariantMap q;
    putCountry(q, country);
    q.insert(QStringLiteral("mobile"), mobile);
    q.insert(QStringLiteral("validate"), validate);
    return q;
}

QVariantMap phoneLoginBody(const QString &country, const QString &mobile, const QString &code) {
    QVariantMap b;
    b.insert(QStringLiteral("type"), 1);
    putCountry(b, country);
    b.insert(QStringLiteral("account"), mobile);
    // The phone login carries the same code under two keys; the e-mail login uses "code" alone.
    b.insert(QStringLiteral("verificationCode"), code);
    b.insert(QStringLiteral("code"), code);
    b.insert(QStringLiteral("osRegister"), kOsRegister);
    return b;
}

QVariantMap emailLoginBody(const QString &email, const QString &code) {
    return {{QStringLiteral("type"), 10},
            {QStringLiteral("account"), email},
            {QStringLiteral("code"), code},
            {QStringLiteral("osRegister"), kOsRegister}};
}

QVariantMap resetBody(const QString &country, const QString &mobile, const QString &code, const QString &password) {
    QVariantMap b;
    putCountry(b, country);
    b.insert(QStringLiteral("mobile"), mobile);
    b.insert(QStringLiteral("code"), code);
    b.insert(QStringLiteral("password"), password);
    return b;
}

QString countdownTitle(int secondsLeft) {
    // 2 gives "2s"; 1, 0 and negative values all give the idle title.
    if (secondsLeft > 1)
        return QStringLiteral("%1s").arg(secondsLeft);
    return QStringLiteral("发送");
}

} // namespace CodeSignInRules
