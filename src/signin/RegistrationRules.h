#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

// The rules of the two registration pages, kept apart from them. Texts are taken as typed:
// emptiness and the equality of the two passwords are the only checks, a blank counts as text.
namespace RegistrationRules {

// A new password and its confirmation, in this order: password empty, confirmation empty, the
// two differ.
std::optional<QString> newPasswordTip(const QString &password, const QString &confirmation);

// Account registration, in this order: account, password, confirmation, the two passwords
// differ, picture code.
std::optional<QString> accountTip(const QString &account, const QString &password, const QString &confirmation,
                                  const QString &imageCode);
// Phone registration, in this order: phone number ("请输入账号"), SMS code, password,
// confirmation, the two passwords differ.
std::optional<QString> phoneTip(const QString &mobile, const QString &code, const QString &password,
                                const QString &confirmation);

// POST /api/Member/Regiest.
QVariantMap accountBody(const QString &account, const QString &password, const QString &imageCode);
// POST /api/Member/MobileRegiest; "country" only when the country has a code.
QVariantMap phoneBody(const QString &country, const QString &mobile, const QString &code, const QString &password);

// The picture of a GET /api/Member/GetNewCode reply's "result": strict standard Base64 of any
// picture format the toolkit reads. Anything else (a line break, another character, bytes that
// are no picture, nothing) gives a null picture.
QImage imageCodePicture(const QString &base64);

} // namespace RegistrationRules
