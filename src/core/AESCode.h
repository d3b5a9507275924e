#pragma once

#include <QByteArray>
#include <QString>

// Decryption of the service keys and speech tokens the backend sends: standard Base64 of an
// AES-256-CBC ciphertext with PKCS#7 padding. Key and IV are deployment settings
// (AppConfig::aesKey() / aesIv(): 32 and 16 bytes of UTF-8). Stateless, thread-safe.
class AESCode {
public:
    // The plain text, or "" on any failure (bad Base64, missing key, bad padding, not UTF-8).
    // Never logs the input or the result.
    static QString decrypt(const QString &text);

    // The same with explicit key and IV bytes (which must be 32 and 16 bytes long).
    static QString decrypt(const QString &text, const QByteArray &key, const QByteArray &iv);
};
