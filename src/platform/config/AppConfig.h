#pragma once

#include <QString>

// Deployment settings: each endpoint or secret has a build-time default (CMake -DVELQO_<NAME>)
// and is overridden by the environment variable VELQO_<NAME>. Secrets have no default in the
// source. An empty endpoint makes its requests fail the way an unreachable network does.
class AppConfig {
public:
    // Value of the setting NAME (e.g. "API_BASE"): $VELQO_NAME if set, else the build default.
    static QString value(const char *name);

    static QString apiBase() { return value("API_BASE"); }
    static QString aiStreamBase() { return value("AI_STREAM_BASE"); }
    static QString staticBase() { return value("STATIC_BASE"); }
    static QString asrHost() { return value("ASR_HOST"); }
    static QString translateBase() { return value("TRANSLATE_BASE"); }
    static QString translateLocalBase() { return value("TRANSLATE_LOCAL_BASE"); }
    static QString liveShareWs() { return value("LIVE_SHARE_WS"); }
    static QString liveShareSite() { return value("LIVE_SHARE_SITE"); }
    static QString meetingShareWs() { return value("MEETING_SHARE_WS"); }
    static QString shareRoomSite() { return value("SHARE_ROOM_SITE"); }
    static QString speechSttBase() { return value("SPEECH_STT_BASE"); }
    static QString speechTtsBase() { return value("SPEECH_TTS_BASE"); }
    static QString captchaUrl() { return value("CAPTCHA_URL"); }
    static QString serviceChatUrl() { return value("SERVICE_CHAT_URL"); }
    static QString serviceQrUrl() { return value("SERVICE_QR_URL"); }
    // The official site (with its trailing slash), where the mobile app is offered.
    static QString officialSite() { return value("OFFICIAL_SITE"); }
    // The support e-mail address shown on the sign-in page until the backend names one.
    static QString supportEmail() { return value("SUPPORT_EMAIL"); }
    // The download page the sign-in page links to.
    static QString downloadSite() { return value("DOWNLOAD_SITE"); }
    // The two fixed backup bases of the backend (https, with no trailing path).
    static QString backupLine1Base() { return value("BACKUP_LINE1_BASE"); }
    static QString backupLine2Base() { return value("BACKUP_LINE2_BASE"); }
    // The business contact shown until the backend names one.
    static QString contactValue() { return value("CONTACT_VALUE"); }
    static QString aesKey() { return value("AES_KEY"); }
    static QString aesIv() { return value("AES_IV"); }
    // The real-time transcription service of the dormant socket clients: its application key,
    // its WebSocket gateway, inner gateway and token service hosts.
    static QString nlsAppKey() { return value("NLS_APP_KEY"); }
    static QString nlsGatewayHost() { return value("NLS_GATEWAY_HOST"); }
    static QString nlsInnerGatewayHost() { return value("NLS_INNER_GATEWAY_HOST"); }
    static QString nlsTokenHost() { return value("NLS_TOKEN_HOST"); }
};
