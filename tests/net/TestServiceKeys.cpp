/*
 * Checks how service keys are decrypted and stored. A local OpenSSL helper makes AES-256-CBC
 * ciphertext in Base64, and AESCode::decrypt has to recover it with the key and IV taken from the
 * environment. The same ciphertext then goes through SecretListModel replies and the user defaults
 * file, which may hold the encrypted form alone. The environment is shared by the whole process,
 * so the test without keys has to come before configureKeys() is first called.
 */
#include <QFile>
#include <QTest>

#include <openssl/evp.h>

#include "core/AESCode.h"
#include "core/Defaults.h"
#include "core/SecretListModel.h"
#include "platform/defaults/UserDefaults.h"
#include "support/TestHelpers.h"
#include "support/TestRegistry.h"

#include "support/StderrCapture.h"

namespace {
// EVP_EncryptInit_ex takes bare pointers and no lengths: it reads 32 bytes of key and 16 of IV for
// this cipher, so neither value may be shortened.
const QByteArray kKey = "Vq0123456789abcdefghijklmnopqrST"; // 32 letters and digits
const QByteArray kIv = "iv0123456789ABCD";                  // 16

QString encrypt(const QByteArray &plain, bool pad = true) {
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char *>(kKey.constData()),
                       reinterpret_cast<const unsigned char *>(kIv.constData()));
    // With padding off, the plain text has to be a whole number of 16-byte blocks or the final
    // step fails. The bad padding row relies on this with its 16 letters.
    EVP_CIPHER_CTX_set_padding(ctx, pad ? 1 : 0);
    // CBC padding adds at most one 16-byte block, so 32 spare bytes are enough; the real length is
    // n + last.
    QByteArray out(plain.size() + 32, '\0');
    int n = 0, last = 0;
    EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char *>(out.data()), &n,
                      reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size()));
    EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char *>(out.data()) + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    out.truncate(n + last);
    return QString::fromLatin1(out.toBase64());
}

void configureKeys() {
    qputenv("VELQO_AES_KEY", kKey);
    qputenv("VELQO_AES_IV", kIv);
}
} // namespace

class TestServiceKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs first: no other test of this binary decrypts without keys.
    void missingKeysGiveEmptyAndOneLogLine() {
        qunsetenv("VELQO_AES_KEY");
        qunsetenv("VELQO_AES_IV");
        const QString cipher = encrypt("plain-key");
        StderrCapture capture;
        QCOMPARE(AESCode::decrypt(cipher), QString());
        QCOMPARE(AESCode::decrypt(cipher), QString());
        const QByteArray log = capture.text();
        // Two failed calls share one log line, which names the variable but shows neither the text
        // nor the key.
        QCOMPARE(log.count("VELQO_AES_KEY"), 1);
        QVERIFY(!log.contains("plain-key"));
        QVERIFY(!log.contains(kKey));
    }

    void decrypts_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("plain");
        QTest::newRow("OpenSSL vector") << encrypt("sk-语音-0123456789") << "sk-语音-0123456789";
        // Sixteen bytes of text get a further full block of padding, so the cipher is 32 bytes and
        // decrypting has to drop the second half.
        QTest::newRow("a whole block of padding") << encrypt("0123456789abcdef") << "0123456789abcdef";
        // These 30 bytes pad to 32, which is 44 characters of Base64 ending in one "=". The next
        // three rows each spoil that text in one way, and a lenient Base64 decoder would let some
        // of them through.
        const QString good = encrypt("secret value that spans blocks");
        QTest::newRow("line break") << QString(good).insert(8, '\n') << "";
        QTest::newRow("outside the alphabet") << QString(good).replace(0, 1, "*") << "";
        QTest::newRow("unpadded Base64") << QString(good).remove('=') << "";
        // The last byte is "A", 65, which is more than a block of 16 and so cannot be a padding
        // length.
        QTest::newRow("bad padding") << encrypt("AAAAAAAAAAAAAAAA", false) << "";
        // Valid Base64, but 20 bytes are not a multiple of 16.
        QTest::newRow("not a whole block") << QString::fromLatin1(QByteArray(20, 'x').toBase64()) << "";
        // Decryption and padding succeed here; the result is refused because 0xFF cannot occur in
        // UTF-8.
        QTest::newRow("not UTF-8") << encrypt("\xff\xfe\xfd") << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void decrypts() {
        QFETCH(QString, input);
        QFETCH(QString, plain);
        configureKeys();
        QCOMPARE(AESCode::decrypt(input), plain);
    }

    void entryFromReply() {
        configureKeys();
        const SecretListModel sparse =
            SecretListModel::fromReply(QJsonObject{{"name", "X"}, {"isHeight", 1}, {"local", 0}});
        QCOMPARE(sparse.name, QString("X"));
        QCOMPARE(sparse.isHeight, 1);
        QVERIFY(sparse.area.isEmpty() && sparse.enName.isEmpty() && sparse.key.isEmpty());
        QCOMPARE(sparse.platform + sparse.target + sparse.local, 0);

        const QString cipher = encrypt("plain-service-key");
        // "platform" arrives as the text "2" and is read as the number 2. The entry keeps both
        // forms of the key: plain for use, encrypted for storing.
        const SecretListModel full = SecretListModel::fromReply(
            QJsonObject{{"area", "eastasia"}, {"key", cipher}, {"platform", "2"}, {"target", 1}});
        QCOMPARE(full.key, QString("plain-service-key"));
        QCOMPARE(full.encryptedKey, cipher);
        QCOMPARE(full.platform, 2);

        const SecretListModel empty = SecretListModel::fromReply(QJsonObject{{"key", ""}});
        QVERIFY(empty.key.isEmpty() && empty.encryptedKey.isEmpty());
    }

    void storedListNeverHoldsPlainKey() {
        configureKeys();
        TestHelpers::resetUserDefaults();
        const QList<SecretListModel> list = SecretListModel::listFromReply(
            QJsonArray{QJsonObject{{"name", "A"}, {"key", encrypt("PLAIN-KEY-A")}, {"local", 1}},
                       QJsonObject{{"name", "B"}, {"key", encrypt("PLAIN-KEY-B")}}});
        QCOMPARE(list.size(), 2);
        Defaults::set(SecretListModel::listKey(), list);

        // The file is read directly below, so the new value has to be written out first.
        UserDefaults::standard().flush();
        QFile f(UserDefaults::standard().filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray stored = f.readAll();
        // Both plain keys start with "PLAIN-KEY", so one search covers the two entries.
        QVERIFY(!stored.contains("PLAIN-KEY"));
        QVERIFY(stored.contains(list.first().encryptedKey.toLatin1()));

        // The file was just shown to lack the plain keys, so B's key after the reload has to come
        // from decrypting the stored cipher again.
        UserDefaults::standard().reload();
        QCOMPARE(Defaults::value(SecretListModel::listKey()), list);
        QCOMPARE(Defaults::value(SecretListModel::listKey()).at(1).key, QString("PLAIN-KEY-B"));

        // An entry lacking a member makes the whole list read as empty.
        QJsonArray broken{list.first().toJson()};
        QJsonObject partial = list.at(1).toJson();
        partial.remove("local");
        broken.append(partial);
        // Written as raw JSON under the name that listKey() reads, to get past the typed setter,
        // which would store complete entries.
        UserDefaults::standard().setValue("secretList", broken);
        QVERIFY(Defaults::value(SecretListModel::listKey()).isEmpty());
    }
};

VELQO_TEST(TestServiceKeys)
#include "TestServiceKeys.moc"
