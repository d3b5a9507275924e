#pragma once

#include <QByteArray>
#include <QString>

#include <openssl/evp.h>

// What the backend does to the service keys and speech tokens it hands out: AES-256-CBC with
// PKCS#7 padding, Base64. Tests set a key of their own and encrypt the keys they serve.
namespace ServiceKeyCipher {

inline const QByteArray kKey = "0123456789abcdef0123456789ABCDEF";
inline const QByteArray kIv = "fedcba9876543210";

// Points VELQO_AES_KEY and VELQO_AES_IV at the test key.
inline void useTestKey() {
    qputenv("VELQO_AES_KEY", kKey);
    qputenv("VELQO_AES_IV", kIv);
}

inline QString encrypt(const QByteArray &plain) {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    QByteArray out(plain.size() + 32, '\0');
    int n = 0;
    int m = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char *>(kKey.constData()),
                       reinterpret_cast<const unsigned char *>(kIv.constData()));
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                      reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &m);
    EVP_CIPHER_CTX_free(ctx);
    return QString::fromLatin1(out.left(n + m).toBase64());
}

} // namespace ServiceKeyCipher
