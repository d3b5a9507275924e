#pragma once

#include <QString>
#include <QUrl>

// Addresses of the cloud speech service, from the configured bases (which may hold
// "{region}"). The default bases end in ".microsoft.com"; regions of the sovereign clouds
// ("china…", "usgov…") move that suffix to ".azure.cn" or ".azure.us".
class SpeechEndpoint {
public:
    // <stt base>/stt/speech/universal/v2?<encodedQuery>
    static QUrl recognition(const QString &region, const QString &encodedQuery);
    // <tts base>/cognitiveservices/v1
    static QUrl synthesis(const QString &region);

    // base with "{region}" replaced and the host suffix chosen for the region.
    static QString resolveBase(const QString &base, const QString &region);
};
