#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QNetworkRequest>
#include <QString>

// The signed request that fetches a short-lived token from the real-time transcription
// service's token service (AppConfig::nlsTokenHost()). Neither the string to sign nor the
// reply is logged.
class TokenHttpRequest {
public:
    QHash<QString, QString> headers;
    QNetworkRequest httpRequest;

    // Builds, signs and sends the request; blocks the caller until the reply or the time-out.
    // The reply body as text; empty when none came.
    QString authorize(const QString &accessKeyId, const QString &accessKeySecret);

    static constexpr int kTimeoutMs = 3000;
    static const QString kPath;
    static const QString kContentType;
    static const QString kAccept;
    // Base64 of the MD5 digest of the empty body.
    static const QString kContentMd5;

    // "POST", Accept, Content-MD5, Content-Type, Date and the path, one per line.
    static QString stringToSign(const QString &date);
    // Base64 of HMAC-SHA1(secret, stringToSign).
    static QString signature(const QString &accessKeySecret, const QString &stringToSign);
    static QByteArray hmacSha1(const QByteArray &key, const QByteArray &data);
    // "Mon, 05 Jan 2026 09:07:03 GMT"
    static QString httpDate(const QDateTime &time);
};
