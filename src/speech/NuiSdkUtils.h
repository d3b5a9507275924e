#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// Helpers of the real-time transcription SDK set-up: folders, tickets and tokens.
class NuiSdkUtils {
public:
    // The user's Documents folder.
    static QString dirDoc();
    // Creates Documents/voices (with the folders above it) and returns its path.
    static QString createDir();
    // Puts an empty "app_key" and a fresh "token" into the ticket.
    static void getTicket(QVariantMap &ticket);
    // Puts the gateway's WebSocket address under "url" and empty "app_key", "ak_id",
    // "ak_secret" and "sdk_code".
    static void getAuthTicket(QVariantMap &ticket);
    // A token for the access key; empty when none came.
    static QString generateToken(const QString &accessKeyId, const QString &accessKeySecret);
    // The IPv4 address of the inner gateway as dotted text; none when the lookup fails.
    static std::optional<QString> getDirectIp();
};
