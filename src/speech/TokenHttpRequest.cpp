/*
 * Signs an empty POST with an HMAC, sends it and waits for the answer. authorize() takes one date,
 * puts it into both the headers and the string to sign, then copies the headers into httpRequest
 * and posts that. The signature covers the values of several headers, so what is sent must match
 * what was signed. Both public members stay filled after the call.
 */
#include "speech/TokenHttpRequest.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "platform/config/AppConfig.h"
#include "speech/ServiceUrl.h"

const QString TokenHttpRequest::kPath = QStringLiteral("/pop/2018-05-18/tokens");
const QString TokenHttpRequest::kContentType = QStringLiteral("application/octet-stream;charset=utf-8");
const QString TokenHttpRequest::kAccept = QStringLiteral("application/json");
// Holds only while the posted body is empty; a request with a body needs the digest of that body.
const QString TokenHttpRequest::kContentMd5 = QStringLiteral("1B2M2Y8AsgTpgAmY7PhCfg==");

QString TokenHttpRequest::stringToSign(const QString &date) {
    // authorize() fills the headers from the same constants, which keeps signed and sent values
    // equal. No newline follows the path.
    return QStringList{QStringLiteral("POST"), kAccept, kContentMd5, kContentType, date, kPath}.join(
        QLatin1Char('\n'));
}

QByteArray TokenHttpRequest::hmacSha1(const QByteArray &key, const QByteArray &data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On failure the empty array becomes an empty signature; no error is reported. On success
    // length is 20, the size of a SHA-1 digest, and only that much of the buffer is returned.
    if (!HMAC(EVP_sha1(), key.constData(), int(key.size()),
              reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), digest,
              &length))
        return {};
    return QByteArray(reinterpret_cast<const char *>(digest), int(length));
}

QString TokenHttpRequest::signature(const QString &accessKeySecret, const QString &stringToSign) {
    // The 20 raw digest bytes become 28 Base64 characters.
    return QString::fromLatin1(hmacSha1(accessKeySecret.toUtf8(), stringToSign.toUtf8()).toBase64());
}

QString TokenHttpRequest::httpDate(const QDateTime &time) {
    // The header needs English day and month names whatever the system's locale. 'GMT' is literal
    // text, so the time is converted first: 10:07:03 at UTC+1 prints as 09:07:03 GMT.
    return QLocale(QLocale::English)
        .toString(time.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
}

QString TokenHttpRequest::authorize(const QString &accessKeyId, const QString &accessKeySecret) {
    // Read once for both header and signature; a second reading could fall into the next second
    // and break the match.
    const QString date = httpDate(QDateTime::currentDateTimeUtc());
    headers.insert(QStringLiteral("Content-Type"), kContentType);
    headers.insert(QStringLiteral("Accept"), kAccept);
    // Qt does not unpack a reply once this header is set by hand, so the body is asked for
    // uncompressed.
    headers.insert(QStringLiteral("Accept-Encoding"), QStringLiteral("identity"));
    headers.insert(QStringLiteral("Content-MD5"), kContentMd5);
    headers.insert(QStringLiteral("Date"), date);
    headers.insert(
        QStringLiteral("Authorization"),
        QStringLiteral("acs %1:%2").arg(accessKeyId, signature(accessKeySecret, stringToSign(date))));

    httpRequest =
        QNetworkRequest(ServiceUrl::fromHost(AppConfig::nlsTokenHost(), QStringLiteral("https"), kPath));
    // The time-out aborts the reply, which also emits finished and so ends the wait below.
    httpRequest.setTransferTimeout(kTimeoutMs);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        httpRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.post(httpRequest, QByteArray());
    // This local loop keeps handling the thread's other events, so the caller's objects can be
    // called again before authorize() returns.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit the signal again, and the loop would never
    // quit.
    if (!reply->isFinished())
        loop.exec();
    // The HTTP status is not looked at: the body of an error answer is returned in the same way,
    // for the caller to judge.
    const QString text = QString::fromUtf8(reply->readAll());
    delete reply;
    return text;
}
