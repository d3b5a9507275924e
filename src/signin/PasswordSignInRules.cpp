/*
 * Holds the sign-in page's decisions as functions of their arguments, apart from one that reads
 * the clock: checking input, building the request body and picking values out of replies. Missing
 * data comes back as nullopt, leaving the caller to decide what to show.
 */
#include "signin/PasswordSignInRules.h"

#include <QJsonObject>

#include <charconv>
#include <chrono>

std::optional<QString> PasswordSignInRules::emptyFieldTip(const QString &account, const QString &password) {
    // The account is checked first, so with both fields empty only its tip is returned.
    if (account.isEmpty())
        return QStringLiteral("请输入账号");
    if (password.isEmpty())
        return QStringLiteral("请输入密码");
    return std::nullopt;
}

QVariantMap PasswordSignInRules::newLoginBody(const QString &account, const QString &password,
                                              const QString &validate) {
    return {{QStringLiteral("type"), 11},
            {QStringLiteral("account"), account},
            {QStringLiteral("password"), password},
            {QStringLiteral("osRegister"), QStringLiteral("mac-official")},
            {QStringLiteral("validate"), validate}};
}

QString PasswordSignInRules::imageCodeNum(double millisecondsSince1970) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, millisecondsSince1970, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf));
    // Whole values print without a point, so 1500 becomes "1500.0" while 1500.25 stays "1500.25".
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text;
}

QString PasswordSignInRules::imageCodeNumNow() {
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    // Dividing as a double keeps the microseconds as decimals: 1500250 gives 1500.25.
    return imageCodeNum(double(us) / 1000.0);
}

std::optional<QString> PasswordSignInRules::tokenFromReply(const QJsonValue &reply) {
    // A missing or non-object level reads as an empty object, so the lookup ends in a non-string
    // and yields nullopt.
    const QJsonValue token =
        reply.toObject().value(QStringLiteral("result")).toObject().value(QStringLiteral("token"));
    if (!token.isString() || token.toString().isEmpty())
        return std::nullopt;
    return token.toString();
}

std::optional<PasswordSignInRules::SupportContact>
PasswordSignInRules::supportContact(const QList<ContactServiceModel> &type2Entries) {
    if (type2Entries.size() < 3)
        return std::nullopt;
    return SupportContact{type2Entries.at(0).value, type2Entries.at(2).value};
}

QString PasswordSignInRules::supportEmailLine(const QString &email) {
    return QStringLiteral("邮箱： ") + email;
}
