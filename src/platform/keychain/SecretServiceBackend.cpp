/*
 * Turns each keychain request into one blocking libsecret call. A secret is filed under a schema
 * and two attributes, the fixed service name and the account; store, read and remove must pass the
 * same pair, or a stored secret is no longer found. Each call's GError goes to logError, which
 * also frees it, and the caller gets only false or no value. The object keeps no state between
 * calls.
 */
#include "platform/keychain/SecretServiceBackend.h"

#include <QByteArray>

#include <libsecret/secret.h>

#include "platform/log/LogPrint.h"

namespace {

const SecretSchema *schema() {
    // Static because libsecret gets a pointer to it on every call. The entry with the null name
    // ends the attribute list.
    static const SecretSchema s = {"org.velqo.Velqo.Password",
                                   SECRET_SCHEMA_NONE,
                                   {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                    {nullptr, SecretSchemaAttributeType(0)}},
                                   0,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   nullptr};
    return &s;
}

constexpr const char *kService = "Velqo";

// Takes ownership of error, so callers must not touch it afterwards; a null error logs an empty
// reason.
void logError(const char *what, GError *error) {
    // The message names the failure (no service, locked collection); it never holds the secret.
    logPrint(QStringLiteral("钥匙串%1失败: %2")
                 .arg(QString::fromUtf8(what), error ? QString::fromUtf8(error->message) : QString()));
    if (error)
        g_error_free(error);
}

} // namespace

bool SecretServiceBackend::store(const QString &account, const QString &secret) {
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    const QByteArray pwd = secret.toUtf8();
    const QByteArray label = QByteArray("Velqo ") + acc;
    // An item with the same attributes is replaced, so storing twice for an account keeps the
    // latest secret. The closing nullptr ends the attribute pairs.
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(), pwd.constData(),
                                   nullptr, &error, "service", kService, "account", acc.constData(), nullptr);
    if (!ok || error) {
        logError("保存", error);
        return false;
    }
    return true;
}

std::optional<QString> SecretServiceBackend::read(const QString &account) {
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    gchar *found = secret_password_lookup_sync(schema(), nullptr, &error, "service", kService, "account",
                                               acc.constData(), nullptr);
    if (error) {
        logError("读取", error);
        return std::nullopt;
    }
    // Null without an error means no item matched, which is not logged.
    if (!found)
        return std::nullopt;
    QString value = QString::fromUtf8(found);
    // The buffer is libsecret's and goes back through its own free function; value already holds a
    // copy.
    secret_password_free(found);
    return value;
}

bool SecretServiceBackend::remove(const QString &account) {
    GError *error = nullptr;
    const QByteArray acc = account.toUtf8();
    const gboolean ok = secret_password_clear_sync(schema(), nullptr, &error, "service", kService, "account",
                                                   acc.constData(), nullptr);
    if (error) {
        logError("删除", error);
        return false;
    }
    // False without a log line means there was nothing to remove.
    return ok;
}

extern "C" KeychainBackend *velqoCreateKeychainBackend() {
    return new SecretServiceBackend;
}
