/*
 * Reads a token and its expiry out of the JSON answer to a blocking request.
 */
#include "speech/AccessToken.h"

#include <QJsonDocument>
#include <QJsonObject>

AccessToken::AccessToken(const QString &accessKeyId, const QString &accessKeySecret)
    : m_accessKeyId(accessKeyId)
    , m_accessKeySecret(accessKeySecret) {}

void AccessToken::apply() {
    token.clear();
    expireTime = 0;
    const QString reply = request.authorize(m_accessKeyId, m_accessKeySecret);
    // Qt's JSON getters give empty objects, strings or 0 for missing parts, so an unusable reply
    // leaves the cleared values.
    const QJsonObject tokenObject =
        QJsonDocument::fromJson(reply.toUtf8()).object().value(QLatin1String("Token")).toObject();
    token = tokenObject.value(QLatin1String("Id")).toString();
    expireTime = tokenObject.value(QLatin1String("ExpireTime")).toInteger();
}
