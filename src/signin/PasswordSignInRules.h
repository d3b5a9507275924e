#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

#include "core/ContactServiceModel.h"

// The rules of the account-and-password sign-in, kept apart from its page.
class PasswordSignInRules {
public:
    // The tip for the first empty field ("请输入账号", then "请输入密码"); nullopt when both hold text.
    // Texts are taken as typed: a blank counts as text.
    static std::optional<QString> emptyFieldTip(const QString &account, const QString &password);

    // Body of POST /api/Member/NewLogin for a password sign-in with the captcha ticket.
    static QVariantMap newLoginBody(const QString &account, const QString &password, const QString &validate);

    // "num" of GET /api/Member/GetNewCode: milliseconds since 1970 as floating-point text in its
    // shortest form, always with a decimal point ("1700000000123.0", "1700000000123.456").
    static QString imageCodeNum(double millisecondsSince1970);
    static QString imageCodeNumNow();

    // The token of a successful NewLogin reply ("result" -> "token"); nullopt when it is missing,
    // not text or empty.
    static std::optional<QString> tokenFromReply(const QJsonValue &reply);

    // The support lines of the left panel, from the type-2 contact entries in reply order: the
    // first one's value is the e-mail, the third one's the customer-service QR picture. Fewer
    // than three entries: nothing.
    struct SupportContact {
        QString email;
        QString qrAddress;
    };
    static std::optional<SupportContact> supportContact(const QList<ContactServiceModel> &type2Entries);
    static QString supportEmailLine(const QString &email);
};
