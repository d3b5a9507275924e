/*
 * Judges a message posted by a web page: where it came from, whether it carries a ticket, and what
 * kind of JSON value it is. The three functions share no state and do not call one another, so the
 * caller must combine the origin check with the reading of the ticket.
 */
#include "core/ChatCaptchaMessage.h"

#include <QJsonObject>

std::optional<QString> ChatCaptchaMessage::validateTicket(const QJsonValue &body) {
    if (!body.isObject())
        return std::nullopt;
    const QJsonObject o = body.toObject();
    const QJsonValue type = o.value(QStringLiteral("type"));
    if (!type.isString() || type.toString() != QLatin1String("success"))
        return std::nullopt;
    const QJsonValue data = o.value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    const QJsonValue validate = data.toObject().value(QStringLiteral("validate"));
    if (!validate.isString())
        return std::nullopt;
    return validate.toString();
}

bool ChatCaptchaMessage::isFromChatPage(const QUrl &sender, const QUrl &chatPage) {
    // Without a configured host there is nothing to compare with, so no sender matches.
    if (!sender.isValid() || !chatPage.isValid() || chatPage.host().isEmpty())
        return false;
    // A missing port counts as 443 for https and 80 otherwise, so an https page without a port
    // equals one that spells out 443.
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return sender.scheme().compare(chatPage.scheme(), Qt::CaseInsensitive) == 0 &&
           sender.host().compare(chatPage.host(), Qt::CaseInsensitive) == 0 && port(sender) == port(chatPage);
}

QString ChatCaptchaMessage::describeKind(const QJsonValue &body) {
    switch (body.type()) {
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::Bool:
        return QStringLiteral("a flag");
    // Null and Undefined both end up here.
    default:
        return QStringLiteral("nothing");
    }
}
