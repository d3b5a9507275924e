#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

struct FResult;

// The rules of the code sign-in pages (phone and e-mail) and of password recovery, kept apart
// from their pages. Texts are taken as typed: emptiness is the only check, a blank counts as text.
namespace CodeSignInRules {

// A backend reply counts only when it decoded as a success and came with an HTTP 2xx status.
bool succeeded(const FResult &reply);

// Before a code is sent: the tip for an empty account ("请输入手机号" or "请输入邮箱").
std::optional<QString> sendCodeTip(const QString &account, const QString &emptyAccountTip);
// Before a code sign-in: the empty account, then the empty code ("请输入验证码").
std::optional<QString> signInTip(const QString &account, const QString &code, const QString &emptyAccountTip);

// Password recovery, in this order: phone, code, new password, confirmation, the two passwords differ.
std::optional<QString> resetTip(const QString &mobile, const QString &code, const QString &password,
                                const QString &confirmation);

// GET /api/Member/sendcode; "country" only when the country has a code.
QVariantMap phoneSendCodeQuery(const QString &country, const QString &mobile, const QString &validate);
// POST /api/Member/NewLogin, type 1.
QVariantMap phoneLoginBody(const QString &country, const QString &mobile, const QString &code);
// POST /api/Member/NewLogin, type 10.
QVariantMap emailLoginBody(const QString &email, const QString &code);
// POST /api/Member/forgetpassword.
QVariantMap resetBody(const QString &country, const QString &mobile, const QString &code, const QString &password);

// The title of the send button after a countdown tick that leaves `secondsLeft`: "59s" down to
// "2s", then "发送" (the count has ended).
QString countdownTitle(int secondsLeft);

} // namespace CodeSignInRules
