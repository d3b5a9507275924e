/*
 * Gathers what the transcription SDK needs before it starts: a folder, ticket maps with addresses
 * and tokens, and a numeric gateway address. No state is kept between calls. The ticket functions
 * insert into the caller's map, so entries under other keys stay as they are. Failures are logged
 * and show only as a missing or empty value.
 */
#include "speech/NuiSdkUtils.h"

#include <QDir>
#include <QHostInfo>
#include <QStandardPaths>

#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"
#include "speech/AccessToken.h"
#include "speech/ServiceUrl.h"

QString NuiSdkUtils::dirDoc() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString NuiSdkUtils::createDir() {
    const QString path = QDir(dirDoc()).filePath(QStringLiteral("voices"));
    // mkpath also succeeds when the folder is already there, so repeated calls do no harm. The
    // path is returned either way and is no proof that the folder exists.
    QDir().mkpath(path);
    return path;
}

void NuiSdkUtils::getTicket(QVariantMap &ticket) {
    ticket.insert(QStringLiteral("app_key"), QString());
    const QString token = generateToken(QString(), QString());
    if (token.isEmpty()) {
        logPrint(QStringLiteral("generate token failed"));
        // The caller learns of the failure only from the ticket, which gets no new "token" entry.
        return;
    }
    ticket.insert(QStringLiteral("token"), token);
}

void NuiSdkUtils::getAuthTicket(QVariantMap &ticket) {
    ticket.insert(QStringLiteral("url"), ServiceUrl::fromHost(AppConfig::nlsGatewayHost(),
                                                              QStringLiteral("wss"), QStringLiteral("/ws/v1"))
                                             .toString());
    for (const char *key : {"app_key", "ak_id", "ak_secret", "sdk_code"})
        ticket.insert(QString::fromLatin1(key), QString());
}

QString NuiSdkUtils::generateToken(const QString &accessKeyId, const QString &accessKeySecret) {
    AccessToken accessToken(accessKeyId, accessKeySecret);
    accessToken.apply();
    logPrint(QStringLiteral("Token expire time is %1").arg(accessToken.expireTime));
    return accessToken.token;
}

std::optional<QString> NuiSdkUtils::getDirectIp() {
    const QString host = AppConfig::nlsInnerGatewayHost();
    if (!host.isEmpty()) {
        // fromName blocks the calling thread until the lookup ends. A failed lookup has no
        // addresses, so it falls through to the same log line as an unset host.
        const QHostInfo info = QHostInfo::fromName(host);
        for (const QHostAddress &address : info.addresses()) {
            // The first IPv4 address wins; IPv6 addresses are passed over.
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                return address.toString();
        }
    }
    logPrint(QStringLiteral("demo get host failed!"));
    return std::nullopt;
}
