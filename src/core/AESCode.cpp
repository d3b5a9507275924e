/*
 * Turns Base64 text into plain text in three steps, each of which can refuse: strict Base64
 * decoding, AES-256-CBC decryption through OpenSSL's EVP interface, and UTF-8 decoding. The
 * one-argument overload reads key and IV from AppConfig on each call and hands them to the other
 * one. A refusal comes back as an empty string, which looks the same as an empty plain text.
 */
#include "core/AESCode.h"

#include <QStringDecoder>

#include <openssl/evp.h>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/config/AppConfig.h"
#include "platform/log/LogPrint.h"

namespace {

constexpr int kKeyBytes = 32;
constexpr int kIvBytes = 16;

// Strict standard Base64: only the alphabet, "=" padding at the end, length a multiple of 4.
std::optional<QByteArray> fromStrictBase64(const QString &text) {
    // Qt's decoder takes unpadded input even when told to abort on errors, so the length is tested
    // here: "QUI" is refused, "QUI=" goes on.
    if (text.size() % 4 != 0)
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || text.toLatin1().size() != text.size())
        return std::nullopt;
    return *decoded;
}

// key and iv must already be 32 and 16 bytes long: EVP reads that many from the bare pointers and
// is told no length.
std::optional<QByteArray> aes256CbcDecrypt(const QByteArray &cipher, const QByteArray &key,
                                           const QByteArray &iv) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = reinterpret_cast<const unsigned char *>(iv.constData());
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, k, v) != 1)
        return std::nullopt;
    QByteArray plain(cipher.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int written = 0;
    int last = 0;
    if (EVP_DecryptUpdate(ctx.get(), out, &written,
                          reinterpret_cast<const unsigned char *>(cipher.constData()),
                          int(cipher.size())) != 1)
        return std::nullopt;
    if (EVP_DecryptFinal_ex(ctx.get(), out + written, &last) != 1)
        return std::nullopt; // wrong length or bad padding
    // The update holds back the last block until the final call has checked its padding. For a
    // 20-byte text in 32 bytes of ciphertext, written is 16 and last is 4.
    plain.truncate(written + last);
    return plain;
}

} // namespace

QString AESCode::decrypt(const QString &text, const QByteArray &key, const QByteArray &iv) {
    if (key.size() != kKeyBytes || iv.size() != kIvBytes)
        return {};
    const auto cipher = fromStrictBase64(text);
    if (!cipher || cipher->isEmpty())
        return {};
    const auto plain = aes256CbcDecrypt(*cipher, key, iv);
    if (!plain)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString result = utf8.decode(*plain);
    // Bytes that are not UTF-8 would otherwise come out as replacement characters and pass for a
    // result.
    if (utf8.hasError())
        return {};
    return result;
}

QString AESCode::decrypt(const QString &text) {
    const QByteArray key = AppConfig::aesKey().toUtf8();
    const QByteArray iv = AppConfig::aesIv().toUtf8();
    if (key.size() != kKeyBytes || iv.size() != kIvBytes) {
        // exchange() returns the former value, so one thread alone logs this, once per process.
        static std::atomic_bool told{false};
        if (!told.exchange(true))
            logPrint(QStringLiteral("AES: VELQO_AES_KEY must be 32 bytes and VELQO_AES_IV 16 bytes; "
                                    "service keys cannot be decrypted and read as empty"));
        return {};
    }
    return decrypt(text, key, iv);
}
