#pragma once

#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

// The "captchaHandler" message of the customer-service chat page: {"type": "success",
// "data": {"validate": TICKET}} hands over a validation ticket; nothing else is acted on.
class ChatCaptchaMessage {
public:
    static inline const QString kHandlerName = QStringLiteral("captchaHandler");

    // The ticket of a success message; nullopt for every other body.
    static std::optional<QString> validateTicket(const QJsonValue &body);

    // Only the configured chat page may post: same scheme, host and port as chatPage.
    static bool isFromChatPage(const QUrl &sender, const QUrl &chatPage);

    // How a body is named in the log: its kind only, never its content.
    static QString describeKind(const QJsonValue &body);
};
