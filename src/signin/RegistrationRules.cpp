/*
 * Holds the input checks and request bodies of both registration pages, and decodes the picture
 * code. The tip functions return at the first failed check, and both end up in newPasswordTip for
 * the password pair. The functions keep no state, so the pages can call them at any time with the
 * current field texts.
 */
#include "signin/RegistrationRules.h"

namespace RegistrationRules {

namespace {
const QString kOsRegister = QStringLiteral("mac-official");
const QString kEmptyPassword = QStringLiteral("请输入6-12位的数字字母组合");
const QString kEmptyConfirmation = QStringLiteral("请输入确认密码");
const QString kMismatch = QStringLiteral("两次密码不一致");
const QString kEmptyAccount = QStringLiteral("请输入账号");
const QString kEmptyCode = QStringLiteral("请输入验证码");
} // namespace

// Length and characters are not tested: "abc" entered twice passes, while "abc" and "abd" give
// kMismatch. The empty checks come first, so a missing confirmation gets its own tip and not the
// mismatch one.
std::optional<QString> newPasswordTip(const QString &password, const QString &confirmation) {
    if (password.isEmpty())
        return kEmptyPassword;
    if (confirmation.isEmpty())
        return kEmptyConfirmation;
    if (password != confirmation)
        return kMismatch;
    return std::nullopt;
}

std::optional<QString> accountTip(const QString &account, const QString &password, const QString &confirmation,
                                  const QString &imageCode) {
    if (account.isEmpty())
        return kEmptyAccount;
    if (auto tip = newPasswordTip(password, confirmation))
        return tip;
    if (imageCode.isEmpty())
        return kEmptyCode;
    return std::nullopt;
}

std::optional<QString> phoneTip(const QString &mobile, const QString &code, const QString &password,
                                const QString &confirmation) {
    if (mobile.isEmpty())
        return kEmptyAccount;
    if (code.isEmpty())
        return kEmptyCode;
    // The password pair comes last here, so its result is also the final answer, nullopt included.
    return newPasswordTip(password, confirmation);
}

QVariantMap accountBody(const QString &account, const QString &password, const QString &imageCode) {
    return {{QStringLiteral("account"), account},
            {QStringLiteral("password"), password},
            {QStringLiteral("osRegister"), kOsRegister},
            {QStringLiteral("verificationCode"), imageCode}};
}

QVariantMap phoneBody(const QString &country, const QString &mobile, const QString &code, const QString &password) {
    // The mobile number travels under "account", the key accountBody uses for the account name,
    // and the SMS code under "verificationCode", like the picture code there.
    QVariantMap b{{QStringLiteral("account"), mobile},
                  {QStringLiteral("verificationCode"), code},
                  {QStringLiteral("password"), password},
                  {QStringLiteral("osRegister"), kOsRegister}};
    if (!country.isEmpty())
        b.insert(QStringLiteral("country"), country);
    return b;
}

QImage imageCodePicture(const QString &base64) {
    // By default Qt skips characters outside the Base64 alphabet; this option makes one of them
    // fail the whole text. A text starting with "data:image/png;base64," is therefore refused at
    // its colon.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Stays null unless the bytes load as a picture, and RegisterVC relies on that to clear its
    // image. Empty text decodes without an error to no bytes, which is why emptiness is tested
    // separately.
    QImage picture;
    // Non-Latin-1 characters turn into '?', which the strict decoder refuses.
    if (decoded && !decoded.decoded.isEmpty())
        picture.loadFromData(decoded.decoded);
    return picture;
}

} // namespace RegistrationRules
