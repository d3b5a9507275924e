#pragma once

#include <QString>

// The plain speech token from the backend's encrypted "key" ("" when it cannot be decrypted).
QString decryptSpeechToken(const QString &encrypted);
