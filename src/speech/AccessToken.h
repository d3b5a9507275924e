#pragma once

#include <QString>

#include "speech/TokenHttpRequest.h"

// A short-lived token of the real-time transcription service, fetched with an access key.
class AccessToken {
public:
    AccessToken(const QString &accessKeyId, const QString &accessKeySecret);

    // Fetches a token (blocking, at most TokenHttpRequest::kTimeoutMs) into token and
    // expireTime; both stay empty when the reply is not the token service's JSON.
    void apply();

    QString token;
    qint64 expireTime = 0;
    TokenHttpRequest request;

private:
    QString m_accessKeyId;
    QString m_accessKeySecret;
};
