/*
 * Decodes and decrypts a token in one pass with the key and IV from the settings. Unusable
 * settings, bad Base64 and a failed decryption all give the same empty string, so the caller can't
 * tell them apart.
 */
#include "speech/TokenDecryption.h"

#include <QByteArray>
#include <openssl/evp.h>

#include "core/AppConfig.h"

// Stand-in until the shared AES routine is available: AES-256-CBC, PKCS#7, Base64 input.
QString decryptSpeechToken(const QString &encrypted) {
    const QByteArray key = AppConfig::aesKey().toUtf8();
    const QByteArray iv = AppConfig::aesIv().toUtf8();
    // OpenSSL reads 32 key bytes and 16 IV bytes from bare pointers without knowing their lengths,
    // so the UTF-8 sizes must match exactly.
    if (encrypted.isEmpty() || key.size() != 32 || iv.size() != 16)
        return QString();
    // Without the abort option Qt skips invalid characters, and altered bytes would go on to the
    // cipher.
    const auto result =
        QByteArray::fromBase64Encoding(encrypted.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return QString();
    const QByteArray *decoded = &result.decoded;
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    // DecryptUpdate may write up to one 16-byte block more than its input; the 32 spare bytes
    // cover that.
    QByteArray out(decoded->size() + 32, '\0');
    int n = 0, m = 0;
    // The chain stops at the first failing step. The final step checks the padding and writes
    // behind the n bytes already there.
    bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                                 reinterpret_cast<const unsigned char *>(key.constData()),
                                 reinterpret_cast<const unsigned char *>(iv.constData())) == 1 &&
              EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                                reinterpret_cast<const unsigned char *>(decoded->constData()),
                                int(decoded->size())) == 1 &&
              EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &m) == 1;
    EVP_CIPHER_CTX_free(ctx);
    // Only n + m bytes are text. For 20 plain bytes, stored as 32 with padding, the update gives
    // 16 and the final step 4.
    return ok ? QString::fromUtf8(out.left(n + m)) : QString();
}
