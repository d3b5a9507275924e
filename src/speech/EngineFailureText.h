#pragma once

#include <QString>

#include "platform/speechsdk/CancellationDetails.h"

// What the user reads when the cloud speech engine ends a session by itself (its recognizer
// was cancelled: the connection failed or stalled, the service refused or closed it). Every
// cancellation ends the session; the page saves what it had, as a stop does, and says so.
class EngineFailureText {
public:
    static inline const QString kConnectionLostText =
        QStringLiteral("语音服务连接中断，本次会话已结束并保存");
    static inline const QString kAuthenticationText =
        QStringLiteral("语音服务认证失败，本次会话已结束并保存");
    static inline const QString kServiceErrorText = QStringLiteral("语音服务异常，本次会话已结束并保存");

    static QString forCancellation(const CancellationDetails &details);
};
