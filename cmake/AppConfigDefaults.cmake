# Build-time defaults of AppConfig. Each may be set with -DVELQO_<NAME>=... and is
# overridden at run time by the environment variable of the same name.
set(VELQO_CONFIG_NAMES
  API_BASE AI_STREAM_BASE STATIC_BASE ASR_HOST TRANSLATE_BASE TRANSLATE_LOCAL_BASE
  LIVE_SHARE_WS LIVE_SHARE_SITE MEETING_SHARE_WS SHARE_ROOM_SITE
  SPEECH_STT_BASE SPEECH_TTS_BASE CAPTCHA_URL SERVICE_CHAT_URL SERVICE_QR_URL OFFICIAL_SITE
  SUPPORT_EMAIL DOWNLOAD_SITE BACKUP_LINE1_BASE BACKUP_LINE2_BASE CONTACT_VALUE
  AES_KEY AES_IV
  NLS_APP_KEY NLS_GATEWAY_HOST NLS_INNER_GATEWAY_HOST NLS_TOKEN_HOST)
set(VELQO_SPEECH_STT_BASE "wss://{region}.stt.speech.microsoft.com" CACHE STRING "")
set(VELQO_SPEECH_TTS_BASE "https://{region}.tts.speech.microsoft.com" CACHE STRING "")
set(VELQO_CONFIG_TABLE "")
foreach(n ${VELQO_CONFIG_NAMES})
  set(VELQO_${n} "${VELQO_${n}}" CACHE STRING "AppConfig default for ${n}")
  string(APPEND VELQO_CONFIG_TABLE "    {\"${n}\", R\"velqo(${VELQO_${n}})velqo\"},\n")
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/AppConfigDefaults.h.in
  ${CMAKE_BINARY_DIR}/generated/AppConfigDefaults.h @ONLY)
